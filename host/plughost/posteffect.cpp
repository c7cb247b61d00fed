/*
 * Reads a `--post` option off a command line, runs a video-post effect over an image held in
 * memory, and writes images as PNG. TakePostOption runs before the rest of the arguments are
 * parsed, cutting the option and its settings off the list. ApplyPostEffect allocates the video
 * post by plug-in id, sets each parameter, runs it and frees it before the result is checked.
 * SaveImage then writes the image. Each returns an exit code after printing why it failed.
 */
#include "posteffect.h"

#include <cstdio>

#include "c4d_videopost.h"
#include "hostctl_videopost.h"
#include "session.h"

namespace plughost {

int TakePostOption(std::vector<std::string>* args, PostEffect* effect, bool* found) {
  *found = false;
  size_t at = 0;
  while (at < args->size() && (*args)[at] != "--post") ++at;
  if (at == args->size()) return 0;
  *found = true;
  if (at + 1 >= args->size() || !ParseLongArg((*args)[at + 1], &effect->id)) {
    std::fprintf(stderr, "--post takes <plug-in id> [<id>=<value>]...\n");
    return 2;
  }
  for (size_t i = at + 2; i < args->size(); ++i) {
    IdSetting s;
    if (!ParseIdSetting((*args)[i], &s)) {
      std::fprintf(stderr, "bad setting %s for --post: expected <parameter id>=<value>\n", Quote((*args)[i]).c_str());
      return 2;
    }
    effect->settings.push_back(s);
  }
  // Everything from `--post` on is cut off, so any argument after it is read as an effect setting
  // and never as a command argument.
  args->resize(at);
  return 0;
}

int ApplyPostEffect(const PostEffect& effect, hostctl::RenderedImage& image) {
  BaseVideoPost* vp = BaseVideoPost::Alloc(effect.id);
  if (!vp) {
    std::fprintf(stderr, "plug-in %d is not a registered video post\n", effect.id);
    return 1;
  }
  for (const IdSetting& s : effect.settings) {
    if (!SetIdSetting(vp, s)) {
      // The effect is freed on this early return as well; SetIdSetting has already printed why.
      BaseVideoPost::Free(vp);
      return 2;
    }
  }
  const LONG r = hostctl::RunVideoPost(vp, image);
  BaseVideoPost::Free(vp);
  if (r != 0) {
    std::fprintf(stderr, "video post %d failed (%d)\n", effect.id, r);
    return 1;
  }
  return 0;
}

int SaveImage(const hostctl::RenderedImage& image, const std::string& path) {
  std::string error;
  if (!hostctl::SaveRenderedImage(image, Filename(String(path)), &error)) {
    PrintError(error.empty() ? "cannot write " + path : error);
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", path.c_str(), image.width, image.height);
  return 0;
}

}  // namespace plughost
