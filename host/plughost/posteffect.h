// A video-post effect applied to an image in plughost: `post` runs one over a PNG, `render
// ... --post <id> [<id>=<value>]...` over a rendered image before it is written.
#pragma once

#include <string>
#include <vector>

#include "commands.h"
#include "hostctl_render.h"
#include "idsettings.h"

namespace plughost {

struct PostEffect {
  LONG id = 0;
  std::vector<IdSetting> settings;
};

// Takes `--post <id> [<id>=<value>]...` off the end of args. Answers 0 (with *found telling
// whether the option was there), or 2 after printing why it is malformed.
int TakePostOption(std::vector<std::string>* args, PostEffect* effect, bool* found);
// Makes the effect (its plug-in must be loaded), sets its parameters and runs it over image on
// every core. The exit code: 0, 2 for a value a parameter does not take, 1 for an effect that is
// not there or fails; each after printing why.
int ApplyPostEffect(const PostEffect& effect, hostctl::RenderedImage& image);
// Writes the image as PNG and prints "wrote <path> (<w> x <h>)". The exit code, 0 or 1.
int SaveImage(const hostctl::RenderedImage& image, const std::string& path);

}  // namespace plughost
