#include "scattershading.h"

#include "pelmireids.h"

ScatterSettings ReadScatterSettings(const BaseContainer& bc) {
  ScatterSettings s;
  s.cellSize = bc.GetReal(PELMIRE_CELLSIZE, 0.0f);
  if (!(s.cellSize >= kMinCellSize)) s.cellSize = kMinCellSize;  // NaN too
  const Real copies = bc.GetReal(PELMIRE_COPIES, 0.0f);
  s.copies = copies > 0 ? FMin(copies, kMaxCopies) : 0.0f;
  s.variation = bc.GetReal(PELMIRE_VARIATION, 0.0f);
  s.background = bc.GetVector(PELMIRE_BACKGROUND, Vector());
  s.aspect = Real(LMax(bc.GetLong(PELMIRE_ASPECT_Y, 0), 1)) / Real(LMax(bc.GetLong(PELMIRE_ASPECT_X, 0), 1));
  s.blend = bc.GetLong(PELMIRE_BLEND, 0);
  s.opacity = bc.GetReal(PELMIRE_OPACITY, 0.0f);
  s.regularity = bc.GetReal(PELMIRE_REGULARITY, 0.0f);
  s.u = MakeScatterAxis(s.cellSize, bc.GetLong(PELMIRE_REPEAT_U, 0));
  s.v = MakeScatterAxis(s.cellSize, bc.GetLong(PELMIRE_REPEAT_V, 0));
  return s;
}

namespace {

// The sampler of ScatterColour over the caller's channel data: the point, delta and texture flags
// are written as the scattering moves, the flags of a frame made from those the render gave.
class ChannelLinks {
 public:
  ChannelLinks(const ScatterLinks& links, ChannelData& cd)
      : thing(links.thing != nullptr),
        mask(links.mask != nullptr),
        density(links.density != nullptr),
        size(links.size != nullptr),
        thingAlpha(links.thingAlpha),
        shaders_{links.thing, links.mask, links.density, links.size},
        flags_{cd.texflag & (TEX_TILE | TEX_MIRROR), (cd.texflag | TEX_ALPHA) & ~TEX_BUMP, cd.texflag},
        cd_(cd) {}

  void At(const Vector& p, const Vector& d, ScatterFrame f) {
    cd_.p = p;
    cd_.d = d;
    Frame(f);
  }
  void Frame(ScatterFrame f) { cd_.texflag = flags_[size_t(f)]; }
  Vector Sample(ScatterLink link) { return shaders_[size_t(link)]->Sample(&cd_); }

  const Bool thing, mask, density, size, thingAlpha;

 private:
  BaseShader* const shaders_[4];  // in the order of ScatterLink
  const LONG flags_[3];           // in the order of ScatterFrame
  ChannelData& cd_;
};

}  // namespace

Vector ScatterSample(const ScatterSettings& s, const ScatterLinks& links, ChannelData& cd) {
  const Vector p = cd.p, delta = cd.d;
  const LONG flags = cd.texflag;
  ChannelLinks sampler(links, cd);
  const Vector colour = ScatterColour(s, sampler, p, delta, (flags & TEX_ALPHA) != 0);
  cd.p = p;
  cd.d = delta;
  cd.texflag = flags;
  return colour;
}
