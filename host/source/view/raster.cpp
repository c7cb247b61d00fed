// Rasterises recorded drawing calls; see hostctl_raster.h.
#include "hostctl_raster.h"

#include <algorithm>
#include <cmath>

#include "c4d_bitmap.h"
#include "hostctl_view.h"

namespace hostctl {
namespace {

struct Canvas {
  ViewImage& img;
  LONG ox, oy;  // frame origin

  void Put(LONG x, LONG y, const Vector& col, Real alpha = 1.0f) {
    x -= ox;
    y -= oy;
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    UCHAR* px = &img.rgb[(size_t(y) * img.width + x) * 3];
    const Real c[3] = {col.x, col.y, col.z};
    for (int i = 0; i < 3; ++i) {
      const Real v = FCut(c[i], 0.0f, 1.0f) * 255.0f;
      px[i] = UCHAR(std::lround(px[i] * (1.0f - alpha) + v * alpha));
    }
  }

  // Cuts the segment to the canvas (Liang-Barsky), so a line whose projection runs far outside
  // the frame still draws its visible part at the cost of its visible length.
  bool Clip(double& ax, double& ay, double& bx, double& by) const {
    const double x0 = ox - 1.0, y0 = oy - 1.0, x1 = ox + img.width + 1.0, y1 = oy + img.height + 1.0;
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return false;
        continue;
      }
      const double r = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
      if (t0 > t1) return false;
    }
    bx = ax + dx * t1;
    by = ay + dy * t1;
    ax = ax + dx * t0;
    ay = ay + dy * t0;
    return true;
  }

  // Walks the longer axis one pixel at a time so lines have no gaps.
  void Line(const Vector& a, const Vector& b, const Vector& col) {
    double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return;
    if (!Clip(ax, ay, bx, by)) return;
    const double dx = bx - ax, dy = by - ay;
    const double n = std::ceil(std::max(std::fabs(dx), std::fabs(dy)));
    for (LONG i = 0; i <= LONG(n); ++i) {
      const double t = n > 0 ? i / n : 0.0;
      Put(LONG(std::floor(ax + dx * t + 0.5)), LONG(std::floor(ay + dy * t + 0.5)), col);
    }
  }

  void Square(const Vector& c, LONG size, const Vector& col) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
    // A marker off the canvas is left before its centre is turned into pixel numbers: a point
    // near a perspective eye plane projects far beyond LONG.
    const double reach = size + 1.0;
    if (c.x < ox - reach || c.y < oy - reach || c.x > ox + img.width + reach || c.y > oy + img.height + reach)
      return;
    const LONG x0 = LONG(std::floor(c.x + 0.5)) - size / 2, y0 = LONG(std::floor(c.y + 0.5)) - size / 2;
    for (LONG y = 0; y < size; ++y)
      for (LONG x = 0; x < size; ++x) Put(x0 + x, y0 + y, col);
  }

  // Maps the texture through the affine frame of corners 0, 1 and last (the uv corners
  // (0,0), (0,1) and (1,0) of a quad drawn as DrawTexture draws it).
  void Texture(const DrawCall& c) {
    const LONG n = LONG(c.quad.size());
    if (n < 3 || c.image.width <= 0 || c.image.height <= 0) return;
    const Vector* uv = &c.points[3 * n];
    const Vector tint = c.points[n];
    // Screen = q0 + A (uv - uv0), A from two edges.
    const Vector e1 = c.quad[1] - c.quad[0], e2 = c.quad[n - 1] - c.quad[0];
    const Vector t1 = uv[1] - uv[0], t2 = uv[n - 1] - uv[0];
    const double det = double(t1.x) * t2.y - double(t1.y) * t2.x;
    if (det == 0) return;
    // Columns of A: derivatives of the screen position by u and by v.
    const double aux = (e1.x * t2.y - e2.x * t1.y) / det, avx = (e2.x * t1.x - e1.x * t2.x) / det;
    const double auy = (e1.y * t2.y - e2.y * t1.y) / det, avy = (e2.y * t1.x - e1.y * t2.x) / det;
    const double adet = aux * avy - avx * auy;
    if (adet == 0) return;
    double minx = 1e30, miny = 1e30, maxx = -1e30, maxy = -1e30;
    for (const Vector& q : c.quad) {
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
      minx = std::min(minx, double(q.x)); maxx = std::max(maxx, double(q.x));
      miny = std::min(miny, double(q.y)); maxy = std::max(maxy, double(q.y));
    }
    if (maxx - minx > 1e5 || maxy - miny > 1e5) return;
    // Only the part of the quad's box on the canvas can show.
    minx = std::max(minx, double(ox));
    miny = std::max(miny, double(oy));
    maxx = std::min(maxx, double(ox) + img.width);
    maxy = std::min(maxy, double(oy) + img.height);
    if (minx >= maxx || miny >= maxy) return;  // also keeps far-off corners out of LONG
    for (LONG y = LONG(std::floor(miny)); y < LONG(std::ceil(maxy)); ++y) {
      for (LONG x = LONG(std::floor(minx)); x < LONG(std::ceil(maxx)); ++x) {
        const double sx = x + 0.5 - c.quad[0].x, sy = y + 0.5 - c.quad[0].y;
        const double u = uv[0].x + (avy * sx - avx * sy) / adet;
        const double v = uv[0].y + (aux * sy - auy * sx) / adet;
        // Written to fail on NaN too (a uv without a number), which would index anywhere.
        if (!(u >= 0 && v >= 0 && u < 1 && v < 1)) continue;
        const LONG ix = LONG(u * c.image.width), iy = LONG(v * c.image.height);
        const UCHAR* p = &c.image.rgba[(size_t(iy) * c.image.width + ix) * 4];
        const Vector col(p[0] / 255.0f * tint.x, p[1] / 255.0f * tint.y, p[2] / 255.0f * tint.z);
        Put(x, y, col, p[3] / 255.0f);
      }
    }
  }
};

}  // namespace

ULONG ViewImage::At(LONG x, LONG y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const UCHAR* p = &rgb[(size_t(y) * width + x) * 3];
  return (ULONG(p[0]) << 16) | (ULONG(p[1]) << 8) | ULONG(p[2]);
}

void RasterizeDrawing(const BaseDraw& bd, ViewImage& out) {
  const ViewFrame& f = bd.GetViewFrame();
  out.width = std::max<LONG>(0, f.Width());
  out.height = std::max<LONG>(0, f.Height());
  out.rgb.assign(size_t(out.width) * out.height * 3, 0);
  Canvas cv{out, f.left, f.top};
  const Vector bg = GetViewColor(VIEWCOLOR_BACKGROUND);
  for (LONG y = 0; y < out.height; ++y)
    for (LONG x = 0; x < out.width; ++x) cv.Put(x + f.left, y + f.top, bg);

  const std::vector<Vector>& scene = SceneSegments(&bd);
  for (size_t i = 0; i + 1 < scene.size(); i += 2) cv.Line(scene[i], scene[i + 1], bd.GetObjectColor(nullptr, nullptr));

  for (const DrawCall& c : Recording(&bd)) {
    Vector col = c.pen;
    if (c.kind == DRAWCALL_LINESTRIP && c.points.size() > 1) col = c.points[1];
    if (c.kind == DRAWCALL_BOX && !c.points.empty()) col = c.points[0];
    for (size_t i = 0; i + 1 < c.segments.size(); i += 2) cv.Line(c.segments[i], c.segments[i + 1], col);
    for (size_t i = 0; i < c.markers.size(); ++i) cv.Square(c.markers[i], c.markerSizes[i], col);
    if (c.kind == DRAWCALL_TEXTURE) cv.Texture(c);
  }
}

LONG SaveViewImage(const ViewImage& img, const Filename& name) {
  BaseBitmap* bmp = BaseBitmap::Alloc();
  if (!bmp) return IMAGE_NOMEM;
  LONG res = bmp->Init(img.width, img.height, 24);
  if (res == IMAGE_OK) {
    for (LONG y = 0; y < img.height; ++y)
      for (LONG x = 0; x < img.width; ++x) {
        const ULONG c = img.At(x, y);
        bmp->SetPixel(x, y, LONG(c >> 16), LONG((c >> 8) & 0xFF), LONG(c & 0xFF));
      }
    res = bmp->Save(name);
  }
  BaseBitmap::Free(bmp);
  return res;
}

}  // namespace hostctl
