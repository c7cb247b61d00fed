// plughost's shader renders (render_command.cpp).
#pragma once

#include <string>
#include <vector>

#include "commands.h"

namespace plughost {

// plughost render <plug-in id> <out.png> [uvw|plane] [width height]
int RenderCommand(const std::vector<std::string>& args, const Context& ctx);
// Renders every built sample shader into outdir (UVW and plane images); 0 when all succeeded.
int RenderShaderSamples(const std::string& outdir, const Context& ctx);

}  // namespace plughost
