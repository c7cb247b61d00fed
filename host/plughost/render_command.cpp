// plughost's shader renders: `render` for one shader, and the shader part of `samples`.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_render.h"
#include "ombrelids.h"
#include "posteffect.h"
#include "session.h"

namespace plughost {
namespace {

bool LoadDefaultPlugins(const Context& ctx) {
  if (!std::filesystem::is_directory(ctx.defaultPluginDir)) return false;
  hostctl::LoadPluginsIn(ctx.defaultPluginDir);
  return true;
}

// Renders shader `id` with setup into file, through the video-post effect when one is given;
// prints what it wrote. Returns 0 or an exit code.
int RenderToFile(LONG id, const hostctl::RenderSetup& setup, const std::string& file,
                 const PostEffect* post = nullptr) {
  BaseShader* sh = BaseShader::Alloc(id);
  if (!sh) {
    std::fprintf(stderr, "plug-in %d is not a registered shader\n", id);
    return 1;
  }
  hostctl::RenderedImage image;
  const LONG r = hostctl::RenderShader(sh, setup, image);
  BaseShader::Free(sh);
  if (r != INITRENDERRESULT_OK) {
    std::fprintf(stderr, "shader %d: InitRender failed (%d)\n", id, r);
    return 1;
  }
  if (post) {
    const int rc = ApplyPostEffect(*post, image);
    if (rc != 0) return rc;
  }
  return SaveImage(image, file);
}

int RenderCommand(const std::vector<std::string>& given, const Context& ctx) {
  std::vector<std::string> args = given;
  PostEffect post;
  bool withPost = false;
  if (const int rc = TakePostOption(&args, &post, &withPost)) return rc;
  if (args.size() != 2 && args.size() != 3 && args.size() != 5) {
    std::fprintf(stderr,
                 "render takes <plug-in id> <out.png> [uvw|plane] [width height] "
                 "[--post <plug-in id> [<id>=<value>]...]\n");
    return 2;
  }
  LONG id = 0;
  if (!ParseLongArg(args[0], &id)) {
    std::fprintf(stderr, "render: the plug-in id must be a number\n");
    return 2;
  }
  const bool plane = args.size() >= 3 && args[2] == "plane";
  if (args.size() >= 3 && !plane && args[2] != "uvw") {
    std::fprintf(stderr, "render mode must be uvw or plane\n");
    return 2;
  }
  LONG w = 256, h = 256;
  if (args.size() == 5) {
    if (!ParseLongArg(args[3], &w) || !ParseLongArg(args[4], &h) || w < 1 || h < 1 || w > 8192 ||
        h > 8192) {
      std::fprintf(stderr, "width and height must be 1 to 8192\n");
      return 2;
    }
  }
  if (!LoadDefaultPlugins(ctx)) {
    std::fprintf(stderr, "no plug-ins folder %s\n", ctx.defaultPluginDir.c_str());
    return 1;
  }
  hostctl::RenderSetup setup = plane ? hostctl::FloorScene(w, h) : hostctl::RenderSetup();
  setup.width = w;
  setup.height = h;
  return RenderToFile(id, setup, args[1], withPost ? &post : nullptr);
}

int RenderShaderSamples(const std::string& outdir, const Context& ctx) {
  struct Sample { LONG id; const char* deliverable; const char* name; };
  static const Sample kSamples[] = {{ID_GRADSHADER, "ombrel", "ombrel-gradshader"},
                                    {ID_SOLIDSHADER, "ombrel", "ombrel-solidshader"}};
  int rc = 0, rendered = 0;
  for (const Sample& s : kSamples) {
    // Other samples may have loaded modules already; load this one only when it is missing.
    const std::string module = DeliverableModule(ctx.defaultPluginDir, s.deliverable);
    if (!FindPluginRecord(s.id) && std::filesystem::exists(module)) hostctl::LoadPlugin(module);
    if (!FindPluginRecord(s.id)) continue;  // that deliverable is not built
    const std::string base = (std::filesystem::path(outdir) / s.name).string();
    rc |= RenderToFile(s.id, hostctl::RenderSetup(), base + "-uvw.png");
    rc |= RenderToFile(s.id, hostctl::FloorScene(480, 320), base + "-plane.png");
    ++rendered;
  }
  if (rendered == 0) std::printf("No shader plug-ins built, no shader samples rendered.\n");
  return rc;
}

}  // namespace

extern const Command kRenderCommand = {
    "render", "<plug-in id> <out.png> [uvw|plane] [width height] [--post <plug-in id> [<id>=<value>]...]",
    "render a shader plug-in over a UVW square or a plane seen by a camera into a PNG image, "
    "through a video-post effect with --post", RenderCommand,
    RenderShaderSamples};

}  // namespace plughost
