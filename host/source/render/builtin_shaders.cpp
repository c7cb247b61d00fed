// The host's own shaders: a plain colour and an image (docs/host/rendering.md, "Linked shaders").
#include <cmath>

#include "builtin_shaders.h"
#include "c4d_bitmap.h"
#include "c4d_plugin.h"
#include "c4d_render.h"

namespace render {
namespace {

BaseContainer* NodeContainer(GeListNode* node) {
  BaseList2D* bl = dynamic_cast<BaseList2D*>(node);
  return bl ? bl->GetDataInstance() : nullptr;
}

class ColorShader : public ShaderData {
 public:
  Bool Init(GeListNode* node) override {
    if (BaseContainer* bc = NodeContainer(node)) bc->SetVector(COLORSHADER_COLOR, Vector(1, 1, 1));
    return TRUE;
  }
  LONG InitRender(BaseShader* sh, InitRenderStruct*) override {
    color_ = sh ? sh->GetDataInstance()->GetVector(COLORSHADER_COLOR) : Vector();
    return INITRENDERRESULT_OK;
  }
  Vector Output(BaseShader*, ChannelData*) override { return color_; }

 private:
  Vector color_;
};

// Samples the nearest pixel at (u, v), u left to right and v top to bottom over the image, which
// repeats outside [0, 1). Alpha requests get the image's alpha as grey.
class ImageShader : public ShaderData {
 public:
  ~ImageShader() override { BaseBitmap::Free(bitmap_); }
  LONG InitRender(BaseShader* sh, InitRenderStruct*) override {
    BaseBitmap::Free(bitmap_);
    if (!sh) return INITRENDERRESULT_ASSETMISSING;
    const BaseContainer* bc = sh->GetDataInstance();
    const Filename file = bc->GetFilename(BITMAPSHADER_FILENAME);
    bitmap_ = BaseBitmap::Alloc();
    if (!bitmap_) return INITRENDERRESULT_OUTOFMEMORY;
    const LONG r = file.GetString().GetLength() > 0 ? bitmap_->Init(file) : IMAGE_NOTEXISTING;
    if (r != IMAGE_OK) {
      BaseBitmap::Free(bitmap_);
      return r == IMAGE_NOMEM ? INITRENDERRESULT_OUTOFMEMORY : INITRENDERRESULT_ASSETMISSING;
    }
    return INITRENDERRESULT_OK;
  }
  void FreeRender(BaseShader*) override { BaseBitmap::Free(bitmap_); }
  LONG GetRenderInfo(BaseShader*) override { return SHADERINFO_ALPHA_SUPPORT; }
  Vector Output(BaseShader*, ChannelData* cd) override {
    if (!bitmap_ || !cd) return Vector();
    const LONG w = bitmap_->GetWidth(), h = bitmap_->GetHeight();
    const LONG x = Wrap(cd->p.x, w), y = Wrap(cd->p.y, h);
    if (cd->texflag & TEX_ALPHA) return Vector(Real(bitmap_->GetAlpha(x, y)) / 255.0f);
    UWORD r = 0, g = 0, b = 0;
    bitmap_->GetPixel(x, y, &r, &g, &b);
    return Vector(Real(r), Real(g), Real(b)) * (1.0f / 255.0f);
  }

 private:
  // Pixel index of coordinate t over n pixels, the image repeating; NaN reads as 0.
  static LONG Wrap(Real t, LONG n) {
    if (!(std::fabs(t) < 1e6f)) return 0;
    const LReal f = LReal(t) - std::floor(LReal(t));
    return LCut(LONG(f * n), 0, n - 1);
  }

  BaseBitmap* bitmap_ = nullptr;
};

}  // namespace

NodeData* AllocBuiltinShader(LONG type) {
  switch (type) {
    case Xcolor: return gNew ColorShader();
    case Xbitmap: return gNew ImageShader();
    default: return nullptr;
  }
}

Bool IsBuiltinShader(LONG type) { return type == Xcolor || type == Xbitmap; }

}  // namespace render
