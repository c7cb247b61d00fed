// Lines drawn into bitmaps.
#include <cmath>
#include <cstdlib>

#include "c4d_bitmap.h"

namespace {

LONG Channel(LONG v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Liang-Barsky: cuts the segment (x0, y0)-(x1, y1) to the box [0, w - 1] x [0, h - 1]; false
// when nothing of it lies inside.
bool Clip(double& x0, double& y0, double& x1, double& y1, double w, double h) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, w - 1 - x0, y0, h - 1 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = x0 + t0 * dx;
  y0 = y0 + t0 * dy;
  return true;
}

}  // namespace

void BaseBitmap::SetPen(LONG r, LONG g, LONG b) {
  pen_[0] = Channel(r);
  pen_[1] = Channel(g);
  pen_[2] = Channel(b);
}

void BaseBitmap::Line(LONG x1, LONG y1, LONG x2, LONG y2) {
  if (w_ < 1 || h_ < 1) return;
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (!Clip(ax, ay, bx, by, w_, h_)) return;
  LONG x = LONG(std::lround(ax)), y = LONG(std::lround(ay));
  const LONG ex = LONG(std::lround(bx)), ey = LONG(std::lround(by));
  // Bresenham over the clipped ends, which both lie inside.
  const LONG dx = std::abs(ex - x), dy = -std::abs(ey - y);
  const LONG sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
  LONG err = dx + dy;
  for (;;) {
    SetPixel(x, y, pen_[0], pen_[1], pen_[2]);
    if (x == ex && y == ey) break;
    const LONG e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}
