/*
 * Evaluates the tone curve in double precision and applies it to each channel or, in HSV mode, to
 * the value alone.
 */
#include "tonecurve.h"

#include <cmath>

#include "c4d_color.h"

double ToneCurve(Real v, Bool variant) {
  const double x = v;
  if (!variant) return 1.0 - std::exp(-x);
  const double a = std::fabs(x);
  const double m = a < 1.413 ? std::pow(0.38317 * a, 1.0 / 2.2) : 1.0 - std::exp(-a);
  return x < 0.0 ? -m : m;
}

void MapColor(const ToneSettings& s, Real col[3]) {
  if (s.hsvMode) {
    Vector hsv = RGBToHSV(Vector(col[0], col[1], col[2]));
    // The exposure scales only the value, so hue and saturation pass through unchanged.
    hsv.z = Real(ToneCurve(hsv.z * s.exposure, s.variant));
    const Vector rgb = HSVToRGB(hsv);
    col[0] = rgb.x;
    col[1] = rgb.y;
    col[2] = rgb.z;
    return;
  }
  for (LONG i = 0; i < 3; ++i) col[i] = Real(ToneCurve(col[i] * s.exposure, s.variant));
}
