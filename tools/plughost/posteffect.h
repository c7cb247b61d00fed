// A video-post effect applied to an image in plughost: `post` runs one over a PNG, `render
// ... --post <id> [<id>=<value>]...` and `volume ... --post ...` over a rendered image before it
// is written.
#pragma once

#include <string>
#include <vector>

#include "arguments.h"
#include "c4d_videopost.h"
#include "hostctl_render.h"
#include "idsettings.h"

namespace plughost {

// The --post option of render and volume; the settings after it are the effect's.
ArgSpec PostOption();

// An effect made and checked before anything is read or written, freed with the holder.
class PostEffect {
 public:
  PostEffect() = default;
  ~PostEffect() { BaseVideoPost::Free(vp_); }
  PostEffect(const PostEffect&) = delete;
  PostEffect& operator=(const PostEffect&) = delete;

  // Makes effect `id` (its plug-in must be loaded) and sets its parameters from the settings,
  // each checked against the effect's description. The exit code: 0, 1 for an id that is no video
  // post, 2 for a bad setting; each after printing why.
  int Prepare(LONG id, const std::vector<SettingArg>& settings);
  // Runs it over image on every core. The exit code: 0, or 1 after printing why it failed.
  int Apply(hostctl::RenderedImage& image);

 private:
  BaseVideoPost* vp_ = nullptr;
  LONG id_ = 0;
};

// Writes the image as PNG and reports "wrote <path> (<w> x <h>)". The exit code, 0 or 1.
int SaveImage(const hostctl::RenderedImage& image, const std::string& path);

}  // namespace plughost
