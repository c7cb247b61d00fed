// plughost's shader renders: `render` for one shader, and the shader part of `samples`.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "c4d.h"
#include "c4d_bitmap.h"
#include "c4d_registry.h"
#include "corvelleids.h"
#include "hostctl.h"
#include "hostctl_render.h"
#include "idsettings.h"
#include "ombrelids.h"
#include "pelmireids.h"
#include "posteffect.h"
#include "session.h"

namespace plughost {
namespace {

bool LoadDefaultPlugins(const Context& ctx) {
  if (!std::filesystem::is_directory(ctx.defaultPluginDir)) return false;
  hostctl::LoadPluginsIn(ctx.defaultPluginDir);
  return true;
}

// A shader setting with its value read as a shader link when the command line was read.
struct ShaderSetting {
  IdSetting setting;
  ShaderLinkValue link;  // kind kNone: a number or vector
};

// Applies one setting to sh, which lies in a document: a number or vector sets the parameter, a
// shader link makes the new shader, lets sh own it and links it under the id. The exit code: 0, 1
// (a linked shader that cannot be made), 2 (a value that is no number or vector).
int ApplySetting(BaseShader* sh, const ShaderSetting& ss) {
  const IdSetting& s = ss.setting;
  const ShaderLinkValue& link = ss.link;
  if (link.kind == ShaderLinkValue::kNone) return SetIdSetting(sh, s) ? 0 : 2;
  BaseShader* sub = BaseShader::Alloc(link.kind == ShaderLinkValue::kShader ? link.type : Xbitmap);
  if (!sub) {
    if (link.kind == ShaderLinkValue::kShader)
      std::fprintf(stderr, "plug-in %d is not a registered shader\n", link.type);
    else
      std::fprintf(stderr, "out of memory\n");
    return 1;
  }
  if (link.kind == ShaderLinkValue::kImage)
    sub->SetParameter(DescID(BITMAPSHADER_FILENAME), GeData(Filename(String(link.file))), 0);
  if (!sh->InsertShader(sub)) {
    BaseShader::Free(sub);
    std::fprintf(stderr, "out of memory\n");
    return 1;
  }
  sh->SetParameter(DescID(s.id), GeData(static_cast<BaseList2D*>(sub)), 0);
  return 0;
}

// Renders shader `id` with its settings into file, through the video-post effect when one is
// given; prints what it wrote. The shader lives in a document of its own, where its links
// resolve. Returns 0 or an exit code.
int RenderToFile(LONG id, hostctl::RenderSetup setup, const std::vector<ShaderSetting>& settings,
                 const std::string& file, const PostEffect* post = nullptr) {
  SessionDocument doc;
  if (!doc.Get()) return 1;
  BaseShader* sh = BaseShader::Alloc(id);
  if (!sh) {
    std::fprintf(stderr, "plug-in %d is not a registered shader\n", id);
    return 1;
  }
  if (!doc->InsertShader(sh)) {
    BaseShader::Free(sh);
    std::fprintf(stderr, "out of memory\n");
    return 1;
  }
  for (const ShaderSetting& s : settings)
    if (const int rc = ApplySetting(sh, s)) return rc;
  setup.doc = doc.Get();
  hostctl::RenderedImage image;
  const LONG r = hostctl::RenderShader(sh, setup, image);
  if (r != INITRENDERRESULT_OK) {
    std::fprintf(stderr, "shader %d: InitRender failed (%d)%s\n", id, r,
                 r == INITRENDERRESULT_ASSETMISSING ? ": a linked image is missing or does not read" : "");
    return 1;
  }
  if (post) {
    const int rc = ApplyPostEffect(*post, image);
    if (rc != 0) return rc;
  }
  return SaveImage(image, file);
}

constexpr char kRenderUsage[] =
    "render takes <plug-in id> <out.png> [uvw|plane] [width height] [<id>=<value>]... "
    "[--post <plug-in id> [<id>=<value>]...]\n";

int RenderCommand(const std::vector<std::string>& given, const Context& ctx) {
  std::vector<std::string> rest = given;
  PostEffect post;
  bool withPost = false;
  if (const int rc = TakePostOption(&rest, &post, &withPost)) return rc;
  std::vector<std::string> args;
  std::vector<ShaderSetting> settings;
  for (const std::string& a : rest) {
    if (a.find('=') == std::string::npos) {
      args.push_back(a);
      continue;
    }
    IdSetting s;
    ShaderLinkValue link;
    if (!ParseIdSetting(a, &s)) {
      std::fprintf(stderr, "bad setting %s: expected <parameter id>=<value>\n", Quote(a).c_str());
      return 2;
    }
    if (!ParseShaderLinkValue(s, &link)) {
      std::fprintf(stderr, "bad setting %s: expected shader:<plug-in id> or image:<file>\n", Quote(a).c_str());
      return 2;
    }
    settings.push_back({s, link});
  }
  if (args.size() != 2 && args.size() != 3 && args.size() != 5) {
    std::fputs(kRenderUsage, stderr);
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
  if (!CheckOutput(args[1])) return 1;
  if (!LoadDefaultPlugins(ctx)) {
    std::fprintf(stderr, "no plug-ins folder %s\n", ctx.defaultPluginDir.c_str());
    return 1;
  }
  hostctl::RenderSetup setup = plane ? hostctl::FloorScene(w, h) : hostctl::RenderSetup();
  setup.width = w;
  setup.height = h;
  return RenderToFile(id, setup, settings, args[1], withPost ? &post : nullptr);
}

// Draws an orange disc on transparent black (RGBA) into file, the thing pelmire's sample scatters.
bool WriteDisc(const std::string& file) {
  BaseBitmap* bm = BaseBitmap::Alloc();
  const LONG n = 64;
  bool ok = bm && bm->Init(n, n, 32) == IMAGE_OK;
  for (LONG y = 0; ok && y < n; ++y) {
    for (LONG x = 0; x < n; ++x) {
      const Real dx = (Real(x) + 0.5f) / Real(n) - 0.5f, dy = (Real(y) + 0.5f) / Real(n) - 0.5f;
      const bool inside = dx * dx + dy * dy <= 0.2f;
      bm->SetPixel(x, y, inside ? 240 : 0, inside ? LONG(120 + 200 * dy) : 0, inside ? 40 : 0);
      bm->SetAlpha(x, y, inside ? 255 : 0);
    }
  }
  ok = ok && bm->Save(Filename(String(file))) == IMAGE_OK;
  BaseBitmap::Free(bm);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", file.c_str());
  return ok;
}

int RenderShaderSamples(const std::string& outdir, const Context& ctx) {
  // disc: the sample scatters the disc it draws first, linked under that parameter id (0: none).
  struct Sample { LONG id; const char* deliverable; const char* name; LONG disc; };
  static const Sample kSamples[] = {{ID_GRADSHADER, "ombrel", "ombrel-gradshader", 0},
                                    {ID_SOLIDSHADER, "ombrel", "ombrel-solidshader", 0},
                                    {ID_PELMIRE, "pelmire", "pelmire-disc", PELMIRE_THING},
                                    {ID_CORVELLE, "corvelle", "corvelle", 0}};
  int rc = 0, rendered = 0;
  for (const Sample& s : kSamples) {
    // Other samples may have loaded modules already; load this one only when it is missing.
    const std::string module = DeliverableModule(ctx.defaultPluginDir, s.deliverable);
    if (!FindPluginRecord(s.id) && std::filesystem::exists(module)) hostctl::LoadPlugin(module);
    if (!FindPluginRecord(s.id)) continue;  // that deliverable is not built
    const std::string base = (std::filesystem::path(outdir) / s.name).string();
    std::vector<ShaderSetting> settings;
    if (s.disc != 0) {
      const std::string disc = (std::filesystem::path(outdir) / "pelmire-thing.png").string();
      if (!WriteDisc(disc)) {
        rc |= 1;
        continue;
      }
      settings.push_back({{s.disc, ""}, {ShaderLinkValue::kImage, 0, disc}});
    }
    rc |= RenderToFile(s.id, hostctl::RenderSetup(), settings, base + "-uvw.png");
    rc |= RenderToFile(s.id, hostctl::FloorScene(480, 320), settings, base + "-plane.png");
    ++rendered;
  }
  if (rendered == 0) std::printf("No shader plug-ins built, no shader samples rendered.\n");
  return rc;
}

}  // namespace

extern const Command kRenderCommand = {
    "render",
    "<plug-in id> <out.png> [uvw|plane] [width height] [<id>=<n|x,y,z|shader:<plug-in id>|image:<file>>]... "
    "[--post <plug-in id> [<id>=<value>]...]",
    "render a shader plug-in over a UVW square or a plane seen by a camera into a PNG image; settings set "
    "its parameters or link new shaders; through a video-post effect with --post",
    RenderCommand, RenderShaderSamples};

}  // namespace plughost
