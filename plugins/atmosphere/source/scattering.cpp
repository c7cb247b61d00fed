#include "scattering.h"

#include <algorithm>
#include <cmath>

namespace {

double Sign(double v) { return v >= 0 ? 1.0 : -1.0; }

// 1 / (2.3193·|v| + √(1.52·v² + 4)) with v's sign: the rational part of the Chapman fit.
double Fit(double v) { return Sign(v) / (2.3193 * std::fabs(v) + std::sqrt(1.52 * v * v + 4.0)); }

LVector Exp(const LVector& v) { return LVector(std::exp(v.x), std::exp(v.y), std::exp(v.z)); }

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

LVector MyRender::SegmentTransmission(const LVector& o, const LVector& d, double t0, double t1) const {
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
