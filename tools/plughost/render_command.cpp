// plughost's shader renders: `render` for one shader, and the shader part of `samples`.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "c4d.h"
#include "c4d_bitmap.h"
#include "c4d_registry.h"
#include "commands.h"
#include "corvelleids.h"
#include "hostctl.h"
#include "hostctl_render.h"
#include "idsettings.h"
#include "ombrelids.h"
#include "outputs.h"
#include "pelmireids.h"
#include "plugins.h"
#include "posteffect.h"
#include "reporting.h"
#include "scene.h"

namespace plughost {
namespace {

// Applies one checked setting to sh, which lies in a document: a number or vector sets the
// parameter, a shader link makes the new shader, lets sh own it and links it under the id. The
// exit code: 0, or 1 (a linked shader that cannot be made).
int ApplySetting(BaseShader* sh, const ParamValue& v) {
  const ShaderLinkValue& link = v.link;
  if (link.kind == ShaderLinkValue::kNone) {
    sh->SetParameter(DescID(v.id), v.value, 0);
    return 0;
  }
  BaseShader* sub = BaseShader::Alloc(link.kind == ShaderLinkValue::kShader ? link.type : Xbitmap);
  if (!sub) {
    if (link.kind == ShaderLinkValue::kShader)
      std::fprintf(stderr, "plug-in %d is not a registered shader\n", link.type);
    else
      PrintOutOfMemory();
    return 1;
  }
  if (link.kind == ShaderLinkValue::kImage)
    sub->SetParameter(DescID(BITMAPSHADER_FILENAME), GeData(Filename(String(link.file))), 0);
  if (!sh->InsertShader(sub)) {
    BaseShader::Free(sub);
    PrintOutOfMemory();
    return 1;
  }
  sh->SetParameter(DescID(v.id), GeData(static_cast<BaseList2D*>(sub)), 0);
  return 0;
}

// Why a render did not start, in words: the linked image that does not read, by its path.
void ExplainRenderFailure(LONG id, LONG result, const std::vector<ParamValue>& values) {
  if (result == INITRENDERRESULT_OUTOFMEMORY) {
    PrintOutOfMemory();
    return;
  }
  if (result == INITRENDERRESULT_ASSETMISSING) {
    for (const ParamValue& v : values) {
      if (v.link.kind != ShaderLinkValue::kImage) continue;
      BaseBitmap* bm = BaseBitmap::Alloc();
      const bool reads = bm && QuietHost([&] { return bm->Init(Filename(String(v.link.file))) == IMAGE_OK; }, nullptr);
      BaseBitmap::Free(bm);
      if (reads) continue;
      std::fprintf(stderr, "shader %d did not start: the linked image %s is missing or does not read\n", id,
                   v.link.file.c_str());
      return;
    }
    std::fprintf(stderr, "shader %d did not start: something it links is missing\n", id);
    return;
  }
  std::fprintf(stderr, "shader %d did not start its render\n", id);
}

// Renders shader `id` with its checked values into file, through the video-post effect when one
// is given; reports what it wrote. The shader lives in a document of its own, where its links
// resolve. Returns 0 or an exit code.
int RenderToFile(LONG id, hostctl::RenderSetup setup, const std::vector<ParamValue>& values, const std::string& file,
                 PostEffect* post = nullptr) {
  SessionDocument doc;
  if (!doc.Get()) return 1;
  BaseShader* sh = BaseShader::Alloc(id);
  if (!sh) {
    std::fprintf(stderr, "plug-in %d is not a registered shader\n", id);
    return 1;
  }
  if (!doc->InsertShader(sh)) {
    BaseShader::Free(sh);
    PrintOutOfMemory();
    return 1;
  }
  for (const ParamValue& v : values)
    if (const int rc = ApplySetting(sh, v)) return rc;
  setup.doc = doc.Get();
  hostctl::RenderedImage image;
  const LONG r = hostctl::RenderShader(sh, setup, image);
  if (r != INITRENDERRESULT_OK) {
    ExplainRenderFailure(id, r, values);
    return 1;
  }
  if (post) {
    if (const int rc = post->Apply(image)) return rc;
  }
  return SaveImage(image, file);
}

int RenderCommand(const Args& args, const Context& ctx) {
  const LONG id = args.positional[0].Whole();
  const bool plane = args.positional.size() >= 3 && args.positional[2].text == "plane";
  const LONG w = args.positional.size() >= 4 ? LONG(args.positional[3].x) : 256;
  const LONG h = args.positional.size() >= 4 ? LONG(args.positional[3].y) : 256;
  if (!LoadPluginFolder(ctx.defaultPluginDir)) return 1;
  // The shader's description decides what each setting may be; a probe of its own is checked
  // before anything is made or written.
  BaseShader* probe = BaseShader::Alloc(id);
  if (!probe) {
    std::fprintf(stderr, "plug-in %d is not a registered shader\n", id);
    return 1;
  }
  std::vector<ParamValue> values;
  const int checked = CheckNodeSettings(probe, id, args.SettingsOf(""), true, &values);
  BaseShader::Free(probe);
  if (checked != 0) return checked;
  PostEffect post;
  if (const ArgValue* p = args.Option("--post")) {
    if (const int rc = post.Prepare(p->Whole(), args.SettingsOf("--post"))) return rc;
  }
  if (!CheckOutput(args.positional[1].text)) return 1;
  hostctl::RenderSetup setup = plane ? hostctl::FloorScene(w, h) : hostctl::RenderSetup();
  setup.width = w;
  setup.height = h;
  return RenderToFile(id, setup, values, args.positional[1].text, args.Has("--post") ? &post : nullptr);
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
  ok = ok && HostWrite([&] { return bm->Save(Filename(String(file))) == IMAGE_OK; }, file);
  BaseBitmap::Free(bm);
  return ok;
}

// A shader sample: its defaults rendered as <name>-uvw.png and <name>-plane.png; pelmire's
// scatters the disc it draws first, linked under its texture parameter.
int ShaderSample(LONG id, const char* name, LONG disc, const std::string& outdir) {
  const std::string base = (std::filesystem::path(outdir) / name).string();
  std::vector<ParamValue> values;
  if (disc != 0) {
    const std::string file = (std::filesystem::path(outdir) / "pelmire-thing.png").string();
    if (!WriteDisc(file)) return 1;
    Report("wrote %s", file.c_str());
    ParamValue v;
    v.id = disc;
    v.link.kind = ShaderLinkValue::kImage;
    v.link.file = file;
    values.push_back(v);
  }
  if (const int rc = RenderToFile(id, hostctl::RenderSetup(), values, base + "-uvw.png")) return rc;
  return RenderToFile(id, hostctl::FloorScene(480, 320), values, base + "-plane.png");
}

// Each sample loads its deliverable (others may have loaded it already).
template <LONG kId, const char* kDeliverable, const char* kName, LONG kDisc>
int Shader(const std::string& outdir, const Context& ctx) {
  if (!LoadDeliverable(ctx.defaultPluginDir, kDeliverable)) return 1;
  return ShaderSample(kId, kName, kDisc, outdir);
}
constexpr char kOmbrel[] = "ombrel", kPelmire[] = "pelmire", kCorvelle[] = "corvelle";
constexpr char kGrad[] = "ombrel-gradshader", kSolid[] = "ombrel-solidshader", kDisc[] = "pelmire-disc";

bool DescribeShader(const std::vector<std::string>& extra, const Context& ctx, ParamTable* out) {
  return DescribePluginById<BaseShader>(extra, ctx.defaultPluginDir, "shader", out);
}

}  // namespace

extern const Command kRenderCommand = {
    "render",
    "render a shader plug-in over a UVW square or a plane seen by a camera into a PNG image; settings set its "
    "parameters or link new shaders (shader:<plug-in id>, image:<file>); through a video-post effect with --post",
    {Arg("plug-in id", ArgKind::kWhole, "the shader"), Arg("out.png", ArgKind::kFile, "where the image goes"),
     Arg("uvw|plane", ArgKind::kChoice, "the UVW square (default) or a floor seen by a camera")
         .Choices("uvw|plane")
         .Optional(),
     Arg("width height", ArgKind::kSizePair, "the image size (default 256 256)").Within(1, 8192).Optional()},
    {PostOption()},
    {{}, true, true},
    RenderCommand,
    {{"ombrel-gradshader", {"ombrel"}, Shader<ID_GRADSHADER, kOmbrel, kGrad, 0>},
     {"ombrel-solidshader", {"ombrel"}, Shader<ID_SOLIDSHADER, kOmbrel, kSolid, 0>},
     {"pelmire-disc", {"pelmire"}, Shader<ID_PELMIRE, kPelmire, kDisc, PELMIRE_THING>},
     {"corvelle", {"corvelle"}, Shader<ID_CORVELLE, kCorvelle, kCorvelle, 0>}},
    DescribeShader};

}  // namespace plughost
