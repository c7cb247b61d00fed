// plughost post: a video-post effect over an image read from a PNG file, written as PNG; also the
// tone-mapping sample of plughost samples.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "c4d_videopost.h"
#include "commands.h"
#include "hostctl.h"
#include "hostctl_videopost.h"
#include "idsettings.h"
#include "outputs.h"
#include "plugins.h"
#include "posteffect.h"
#include "quenbyids.h"
#include "reporting.h"

namespace plughost {
namespace {

// Why an image does not read, in words.
const char* ImageError(LONG code) {
  switch (code) {
    case IMAGE_NOTEXISTING: return "no such file";
    case IMAGE_WRONGTYPE: return "not a PNG or TIFF image";
    case IMAGE_NOMEM: return "out of memory";
    default: return "damaged or unreadable";
  }
}

// The PNG's pixels as floats in [0, 1], times gain. False after printing why.
bool ReadImage(const std::string& path, Real gain, hostctl::RenderedImage* image) {
  BaseBitmap* bm = BaseBitmap::Alloc();
  if (!bm) {
    PrintOutOfMemory();
    return false;
  }
  std::string reason;
  LONG r = IMAGE_OK;
  if (!QuietHost([&] { return (r = bm->Init(Filename(String(path)))) == IMAGE_OK; }, &reason)) {
    // The host names a file that is no regular file or too large itself.
    std::fprintf(stderr, "%s: cannot be read as an image (%s)\n", path.c_str(),
                 reason.empty() ? ImageError(r) : Utf8(reason).c_str());
    BaseBitmap::Free(bm);
    return false;
  }
  image->width = bm->GetWidth();
  image->height = bm->GetHeight();
  image->pixels.resize(size_t(image->width) * size_t(image->height));
  for (LONG y = 0; y < image->height; ++y)
    for (LONG x = 0; x < image->width; ++x) {
      UWORD cr = 0, cg = 0, cb = 0;
      bm->GetPixel(x, y, &cr, &cg, &cb);
      image->pixels[size_t(y) * size_t(image->width) + size_t(x)] = Vector(cr, cg, cb) * (gain / 255.0f);
    }
  BaseBitmap::Free(bm);
  return true;
}

int Post(const Args& args, const Context& ctx) {
  const SettingArg* gain = args.Own("gain");
  if (!LoadPluginFolder(ctx.defaultPluginDir)) return 1;
  PostEffect effect;
  if (const int rc = effect.Prepare(args.positional[0].Whole(), args.SettingsOf(""))) return rc;
  if (!CheckOutput(args.positional[2].text)) return 1;
  hostctl::RenderedImage image;
  if (!ReadImage(args.positional[1].text, gain ? Real(gain->read.x) : 1.0f, &image)) return 1;
  if (const int rc = effect.Apply(image)) return rc;
  return SaveImage(image, args.positional[2].text);
}

// A high-dynamic-range ramp: values from 0.01 to 100 (logarithmically) from left to right, the
// hue turning from top to bottom.
hostctl::RenderedImage HdrRamp(LONG w, LONG h) {
  hostctl::RenderedImage image;
  image.width = w;
  image.height = h;
  image.pixels.reserve(size_t(w) * size_t(h));
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      const Real v = 0.01f * std::pow(10000.0f, Real(x) / Real(w - 1));
      image.pixels.push_back(HSVToRGB(Vector(Real(y) / Real(h), 0.8f, 1.0f)) * v);
    }
  return image;
}

// The tone-mapping effect with its defaults over the HDR ramp (quenby_ramp.png).
int PostSample(const std::string& outdir, const Context& ctx) {
  if (!LoadDeliverable(ctx.defaultPluginDir, "quenby")) return 1;
  hostctl::RenderedImage image = HdrRamp(512, 128);
  PostEffect effect;
  if (const int rc = effect.Prepare(ID_QUENBY, {})) return rc;
  if (const int rc = effect.Apply(image)) return rc;
  return SaveImage(image, (std::filesystem::path(outdir) / "quenby_ramp.png").string());
}

bool DescribeEffect(const std::vector<std::string>& extra, const Context& ctx, ParamTable* out) {
  return DescribePluginById<BaseVideoPost>(extra, ctx.defaultPluginDir, "video post", out);
}

}  // namespace

extern const Command kPostCommand = {
    "post",
    "run a video-post effect over a PNG image (read as floats in [0, 1], times gain) with its parameters set, and "
    "write the result as PNG",
    {Arg("plug-in id", ArgKind::kWhole, "the video-post effect"), Arg("in.png", ArgKind::kFile, "the image (PNG or TIFF)"),
     Arg("out.png", ArgKind::kFile, "where the result goes")},
    {},
    // The values are light: a negative gain would make negative light, which no effect can show.
    {{Key("gain", 0, "r", "the factor the image's values in [0, 1] are multiplied by (default 1)", ArgKind::kNumber)
          .AtLeast(0)},
     true,
     false},
    Post,
    {{"quenby", {"quenby"}, PostSample}},
    DescribeEffect};

}  // namespace plughost
