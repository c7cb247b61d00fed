/*
 * Implements the PostEffect holder and the --post option: Prepare makes the video post by id and
 * sets its checked values, Apply runs it over an image, and SaveImage writes the result as PNG.
 * Apply uses the effect Prepare made, so Prepare must return 0 first.
 */
#include "posteffect.h"

#include <cstdio>

#include "hostctl_videopost.h"
#include "outputs.h"
#include "reporting.h"

namespace plughost {

ArgSpec PostOption() {
  return Arg("--post", ArgKind::kWhole,
             "run the video-post effect of this plug-in id over the image before it is written; the <id>=<value> "
             "settings after it are the effect's")
      .OwnsSettings()
      .Shows("<plug-in id> [<id>=<value>]...");
}

int PostEffect::Prepare(LONG id, const std::vector<SettingArg>& settings) {
  // id_ is stored before the allocation so that Apply's failure message can name the effect.
  id_ = id;
  vp_ = BaseVideoPost::Alloc(id);
  if (!vp_) {
    std::fprintf(stderr, "plug-in %d is not a registered video post\n", id);
    return 1;
  }
  std::vector<ParamValue> values;
  // A bad setting returns before any value is set, leaving the effect at its defaults.
  if (const int rc = CheckNodeSettings(vp_, id, settings, false, &values)) return rc;
  SetValues(vp_, values);
  return 0;
}

int PostEffect::Apply(hostctl::RenderedImage& image) {
  const LONG r = hostctl::RunVideoPost(vp_, image);
  if (r != 0) {
    std::fprintf(stderr, "video post %d failed\n", id_);
    return 1;
  }
  return 0;
}

int SaveImage(const hostctl::RenderedImage& image, const std::string& path) {
  std::string error;
  if (!HostWrite([&] { return hostctl::SaveRenderedImage(image, Filename(String(path)), &error) != FALSE; }, path,
                 &error))
    return 1;
  // Reported only after a successful write, so a failed save leaves standard output empty.
  Report("wrote %s (%d x %d)", path.c_str(), image.width, image.height);
  return 0;
}

}  // namespace plughost
