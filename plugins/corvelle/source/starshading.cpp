#include "starshading.h"

#include <cmath>

#include "corvelleids.h"

namespace corvelle {

SplineData InitSpline(Bool mirror, Bool middle, Real x) {
  SplineData spline;
  spline.InsertKnot(0, 0, 0);
  if (middle) spline.InsertKnot(x, x > 0.75f ? 0.0f : 0.1f, 0);
  spline.InsertKnot(1, 1, 0);
  if (mirror) spline.Mirror();
  return spline;
}

Bool GeneratePdf(const SplineData* spline, DynArray<Real>& table) {
  if (!spline) return MissingCurvePdf(table);
  Real y[kCurveSamples];
  for (LONG i = 0; i < kCurveSamples; ++i) y[i] = spline->GetPoint(Real(i) / 255.0f).y;
  return PdfFromSamples(y, table);
}

StarSettings ReadStarSettings(const BaseContainer& bc) {
  StarSettings s;
  s.radius = bc.GetReal(CORVELLE_RADIUS, 0.0f);
  const Real cell = bc.GetReal(CORVELLE_CELLSIZE, 0.0f) * 0.001f;
  s.cellU = s.cellV = cell >= kMinStarCell ? cell : kMinStarCell;  // NaN too
  s.regularity = bc.GetReal(CORVELLE_REGULARITY, 0.0f);
  // Gammas at least 0.01 (the description's minimum): 1 / gamma must stay finite.
  s.densityGamma = FMax(bc.GetReal(CORVELLE_DENSITY_GAMMA, 1.0f), 0.01f);
  s.mixGamma = FMax(bc.GetReal(CORVELLE_MIX_GAMMA, 1.0f), 0.01f);
  s.densityGammaOn = std::fabs(s.densityGamma - 1.0f) > 0.01f;
  s.mixGammaOn = std::fabs(s.mixGamma - 1.0f) > 0.01f;
  s.sizeFromBrightness = bc.GetBool(CORVELLE_SIZE_FROM_BRIGHTNESS, TRUE);
  s.seed = bc.GetLong(CORVELLE_SEED, 1234);
  return s;
}

void StarFootprint(const ChannelData& cd, Real& du, Real& dv) {
  const VolumeData* vd = cd.vd;
  if (!vd) {
    du = cd.d.x;
    dv = cd.d.y;
    return;
  }
  if (!vd->footprintOnPolygon) {
    du = vd->du;
    dv = vd->dv;
    return;
  }
  Real lo[2] = {vd->fpUvw[0].x, vd->fpUvw[0].y}, hi[2] = {lo[0], lo[1]};
  for (LONG i = 1; i < 3; ++i) {
    lo[0] = FMin(lo[0], vd->fpUvw[i].x);
    hi[0] = FMax(hi[0], vd->fpUvw[i].x);
    lo[1] = FMin(lo[1], vd->fpUvw[i].y);
    hi[1] = FMax(hi[1], vd->fpUvw[i].y);
  }
  du = (hi[0] - lo[0]) * 0.5f;
  dv = (hi[1] - lo[1]) * 0.5f;
}

namespace {

// The sampler of StarFieldValue over the caller's channel data, of which only the point's x and y
// change.
class ChannelLinks {
 public:
  ChannelLinks(const StarLinks& links, ChannelData& cd)
      : density(links.density != nullptr), mix(links.mix != nullptr), links_(links), cd_(cd) {}

  void At(Real x, Real y) {
    cd_.p.x = x;
    cd_.p.y = y;
  }
  Vector Sample(StarLink link) { return (link == StarLink::kDensity ? links_.density : links_.mix)->Sample(&cd_); }

  const Bool density, mix;

 private:
  const StarLinks& links_;
  ChannelData& cd_;
};

}  // namespace

Vector StarSample(const StarSettings& s, const StarTables& t, const StarLinks& links, ChannelData& cd) {
  StarPoint at;
  at.u = cd.p.x;
  at.v = cd.p.y;
  if (cd.vd && cd.vd->tex) {
    at.lenU = cd.vd->tex->lenx;
    at.lenV = cd.vd->tex->leny;
  }
  StarFootprint(cd, at.du, at.dv);
  const Vector p = cd.p;
  ChannelLinks sampler(links, cd);
  const Real sum = StarFieldValue(s, t, at, sampler);
  cd.p = p;
  return Vector(sum);
}

}  // namespace corvelle
