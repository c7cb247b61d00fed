#include "scattering.h"

#include <algorithm>
#include <cmath>

#include "c4d_scene_object.h"

namespace {

double Sign(double v) { return v >= 0 ? 1.0 : -1.0; }

// 1 / (2.3193·|v| + √(1.52·v² + 4)) with v's sign: the rational part of the Chapman fit.
double Fit(double v) { return Sign(v) / (2.3193 * std::fabs(v) + std::sqrt(1.52 * v * v + 4.0)); }

LVector Exp(const LVector& v) { return LVector(std::exp(v.x), std::exp(v.y), std::exp(v.z)); }

// Clears the volume data's render object for as long as it lives, then puts it back.
class ClearedObject {
 public:
  explicit ClearedObject(VolumeData* vd) : vd_(vd), op_(vd->op) { vd->op = nullptr; }
  ~ClearedObject() { vd_->op = op_; }
  ClearedObject(const ClearedObject&) = delete;
  ClearedObject& operator=(const ClearedObject&) = delete;

 private:
  VolumeData* vd_;
  BaseObject* op_;
};

bool Admitted(const MyRender& r, const RayLight* light) {
  if (r.lightCount <= 0) return true;
  return std::find(r.lightList, r.lightList + r.lightCount, light) != r.lightList + r.lightCount;
}

}  // namespace

ScatterLayer MakeLayer(double H, const Vector& coefficients, Real scale, Real density, LONG phaseKind) {
  ScatterLayer layer;
  layer.scaleHeight = std::max(H, kMinScaleHeight);
  layer.negInvScaleHeight = -1.0 / layer.scaleHeight;
  layer.phaseKind = phaseKind;
  const Real factor = scale * density;
  for (int c = 0; c < 3; ++c) layer.beta[c] = double(coefficients[c] * factor) * 0.001;
  layer.top = 5.0 * layer.scaleHeight;
  return layer;
}

Bool RaySphereClip(double R, const LVector& o, const LVector& d, double& t0, double& t1, int) {
  const double b = o * d;
  const double disc = b * b + R * R - o * o;
  if (!(disc >= 0)) return FALSE;
  const double root = std::sqrt(disc);
  const double tNear = -root - b, tFar = root - b;
  if (tFar <= t0 || t1 <= tNear) return FALSE;
  t0 = std::max(t0, tNear);
  t1 = std::min(t1, tFar);
  return TRUE;
}

double RayleighPhase(double mu) { return (1.0 + mu * mu) * 0.05968310365946075; }

double MiePhase(double mu) {
  return (1.0 + mu * mu) * 0.4224 / (std::pow(1.5776 - 1.52 * mu, 1.5) * 2.5776) * 0.1193662073189215;
}

double ChapmanDepth(double H, double r, double mu, double l, double radiusKm) {
  const double X = std::sqrt(r / (2.0 * H));
  const double a = mu * X;
  const double b = (l / r + mu) * X;
  const double x = Sign(a) < Sign(b) ? std::exp(a * a) : 0.0;
  const double ya = Fit(a);
  const double yb = Fit(b) * std::exp(-(l / H) * (l / (2.0 * r) + mu));
  const double depth =
      std::sqrt(6.2831 * H * r) * std::exp(std::min(0.0, (radiusKm - r) / H)) * (x + ya - yb);
  // An overflow (e^(a²), or yb's exponential, on rays far below the surface) leaves inf or
  // inf - inf: such a segment passes through unbounded air.
  return std::isfinite(depth) ? depth : HUGE_VAL;
}

void MyRender::PlaceCenter(const BaseObject* op) {
  center = op ? LM(op->GetMg()) * LV(centerLocal) : LV(centerLocal);
}

LVector MyRender::CalcSegmentTransmissionCoeff(VolumeData*, LVector o, LVector d, double t0, double t1) const {
  LVector depth;
  for (LONG i = 0; i < layerCount; ++i) {
    const ScatterLayer& layer = layers[i];
    double s0 = t0, s1 = t1;
    if (!RaySphereClip(radiusUnits + layer.top * unitsPerKm, o - center, d, s0, s1, 1)) continue;
    const LVector q = o + d * s0 - center;
    const double len = q.GetLength();
    // A segment starting at the very centre runs outwards whichever way it points.
    const double mu = len > 0 ? (q * d) / len : 1.0;
    const double r = std::max(len * kmPerUnit, 1e-12);
    const double layerDepth = ChapmanDepth(layer.scaleHeight, r, mu, (s1 - s0) * kmPerUnit, radiusKm);
    // A channel the layer does not scatter gains nothing, even from an unbounded depth.
    for (int c = 0; c < 3; ++c)
      if (layer.beta[c] != 0) depth[c] += layerDepth * layer.beta[c];
  }
  return Exp(-depth);
}

LVector MyRender::ScatterCoefficient(double h, double mu) const {
  LVector s;
  for (LONG i = 0; i < layerCount; ++i) {
    const ScatterLayer& layer = layers[i];
    const double rho = std::exp(std::min(0.0, h * layer.negInvScaleHeight));
    const double phase = layer.phaseKind == 0 ? RayleighPhase(mu) : MiePhase(mu);
    for (int c = 0; c < 3; ++c) s[c] += layer.beta[c] * rho * phase;
  }
  return s;
}

LVector MyRender::InscatterFunc::operator()(const LVector& p) const {
  const MyRender& s = render;
  LVector sum;
  bool lit = false;
  for (LONG i = vd->GetLightCount() - 1; i >= 0; --i) {
    const RayLight* light = vd->GetLight(i);
    if (!light) continue;
    Vector c, l;
    {
      ClearedObject cleared(vd);
      if (light->lr.object_cnt > 0) {
        Bool nodif = FALSE, nospec = FALSE;
        CalcRestrictionInc(&light->lr, vd->op, nodif, nospec);
        if (nodif) continue;
      }
      if (!Admitted(s, light)) continue;
      if (!vd->Illuminance(light, &c, &l, SV(p), Vector(), Vector(), Vector(), nullptr,
                           ILLUMINANCE_FROM_MATERIAL | ILLUMINANCE_SHADOW, 0, 0x80))
        continue;
    }
    if (std::fabs(c.x) < 1e-6f && std::fabs(c.y) < 1e-6f && std::fabs(c.z) < 1e-6f) continue;
    if (s.layerCount == 0) continue;
    const double mu = LV(l) * rayDir;
    const double h = ((p - s.center).GetLength() - s.radiusUnits) * s.kmPerUnit;
    sum += LV(c) ^ s.ScatterCoefficient(h, mu);
    lit = true;
  }
  if (!lit) return LVector();
  return sum ^ s.CalcSegmentTransmissionCoeff(vd, rayOrigin, rayDir, 0, (p - rayOrigin) * rayDir);
}

LVector MyRender::Inscatter(VolumeData* vd, const LVector& o, const LVector& d, double L) const {
  double t0 = 0, t1 = L;
  if (!RaySphereClip(radiusUnits + thickness * unitsPerKm, o - center, d, t0, t1, 1)) return LVector();
  const LONG n = std::max<LONG>(steps, 2);
  const double dt = (t1 - t0) / n;
  const InscatterFunc f{*this, o, d, vd};
  // Trapezoids between neighbouring samples, the two half intervals at the ends closed with
  // values extrapolated linearly; kept as a running sum so that no sample is stored.
  LVector p = o + d * (t0 + 0.5 * dt);
  const LVector f0 = f(p);
  p += d * dt;
  LVector before = f0, last = f(p);
  LVector sum = (2.0 * f0 - (last - f0) * 0.5) * 0.25 + (f0 + last) * 0.5;
  for (LONG k = 2; k < n; ++k) {
    p += d * dt;
    const LVector next = f(p);
    sum += (last + next) * 0.5;
    before = last;
    last = next;
  }
  sum += (2.0 * last - (before - last) * 0.5) * 0.25;
  return sum * (dt * kmPerUnit);
}
