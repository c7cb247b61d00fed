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
#include "hostctl.h"
#include "hostctl_videopost.h"
#include "posteffect.h"
#include "quenbyids.h"
#include "session.h"

namespace plughost {
namespace {

bool LoadAllPlugins(const Context& ctx) {
  if (!std::filesystem::is_directory(ctx.defaultPluginDir)) {
    std::fprintf(stderr, "no plug-ins folder %s\n", ctx.defaultPluginDir.c_str());
    return false;
  }
  hostctl::LoadPluginsIn(ctx.defaultPluginDir);
  return true;
}

// The PNG's pixels as floats in [0, 1], times gain. False after printing why.
bool ReadImage(const std::string& path, Real gain, hostctl::RenderedImage* image) {
  BaseBitmap* bm = BaseBitmap::Alloc();
  if (!bm) {
    std::fprintf(stderr, "out of memory\n");
    return false;
  }
  const LONG r = bm->Init(Filename(String(path)));
  if (r != IMAGE_OK) {
    std::fprintf(stderr, "%s: cannot be read as an image (%d)\n", path.c_str(), r);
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

int Post(const std::vector<std::string>& args, const Context& ctx) {
  LONG id = 0;
  if (args.size() < 3 || !ParseLongArg(args[0], &id)) {
    std::fprintf(stderr, "post takes <plug-in id> <in.png> <out.png> [gain=r] [<id>=<value>]...\n");
    return 2;
  }
  Real gain = 1.0f;
  PostEffect effect;
  effect.id = id;
  for (size_t i = 3; i < args.size(); ++i) {
    if (args[i].rfind("gain=", 0) == 0) {
      if (!ParseRealArg(args[i].substr(5), &gain)) {
        std::fprintf(stderr, "bad setting %s: gain must be a number\n", Quote(args[i]).c_str());
        return 2;
      }
      continue;
    }
    IdSetting s;
    if (!ParseIdSetting(args[i], &s)) {
      std::fprintf(stderr, "bad setting %s: expected gain=<r> or <parameter id>=<value>\n", Quote(args[i]).c_str());
      return 2;
    }
    effect.settings.push_back(s);
  }
  hostctl::RenderedImage image;
  if (!CheckOutput(args[2]) || !LoadAllPlugins(ctx) || !ReadImage(args[1], gain, &image)) return 1;
  const int rc = ApplyPostEffect(effect, image);
  if (rc != 0) return rc;
  return SaveImage(image, args[2]);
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

// The tone-mapping effect with its defaults over the HDR ramp (quenby_ramp.png); skipped when
// the deliverable is not built.
int PostSample(const std::string& outdir, const Context& ctx) {
  if (!LoadDeliverable(ctx.defaultPluginDir, "quenby")) return 1;
  hostctl::RenderedImage image = HdrRamp(512, 128);
  PostEffect effect;
  effect.id = ID_QUENBY;
  const int rc = ApplyPostEffect(effect, image);
  return rc != 0 ? rc : SaveImage(image, (std::filesystem::path(outdir) / "quenby_ramp.png").string());
}

}  // namespace

extern const Command kPostCommand = {
    "post", "<plug-in id> <in.png> <out.png> [gain=r] [<id>=<value>]...",
    "run a video-post effect over a PNG image (read as floats in [0, 1], times gain) with its "
    "parameters set, and write the result as PNG",
    Post, PostSample, "quenby"};

}  // namespace plughost
