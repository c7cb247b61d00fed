/*
 * Maps layout points and frames onto one surface through its UV layout. SetLayout derives
 * inverseUv and the tile settings, and ApplySettings derives the scales and marks stale buffer
 * flags. Map and MakeCoords then wrap a point into its tile, turn it into UV plus a height, take
 * the first grid candidate whose polygon holds it, and blend that polygon's corner points, normals
 * and scales into a lifted surface position.
 */
#include "mapper.h"

#include <cmath>
#include <cstring>

#include "mychecksum.h"
#include "polyprops.h"

namespace {

Real Cross(const Vec2f& a, const Vec2f& b) { return a.x * b.y - a.y * b.x; }

// One layout coordinate wrapped into its tile [o, o + s]; alternate tiles reflected with mirror.
Real WrapCoordinate(Real c, Real o, Real s, Real r, Bool mirror) {
  const Real t = (c - o) * r;
  Real f;
  bool odd;
  // The parity is taken in floating point: a far-off t has no integer that holds it.
  if (t > 0) {
    const Real k = std::trunc(t);
    f = t - k;
    odd = std::fmod(k, Real(2)) != 0;
  } else {
    const Real m = std::trunc(-t);
    f = t + 1 + m;
    odd = std::fmod(m, Real(2)) == 0;
  }
  if (mirror && odd) f = 1 - f;
  return o + f * s;
}

// The cell size the grid can hold: at most max(16, 8 n^0.7) cells, counted as the grid counts
// them, by enlarging the cell; a size that is not a positive number lays one cell over the box.
Real HeldCellSize(Real cell, Real width, Real height, LONG n) {
  if (!(cell > 0) || !std::isfinite(cell)) {
    cell = std::fmax(width, height);
    if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
  }
  // The limit grows with the polygon count: n = 100 allows about 201 cells, while n = 0 still
  // allows 16.
  const double limit = std::fmax(16.0, 8.0 * std::pow(double(n > 0 ? n : 0), 0.7));
  auto cells = [&](Real c) {
    return std::fmax(1.0, std::ceil(Real(width / c))) * std::fmax(1.0, std::ceil(Real(height / c)));
  };
  if (cells(cell) <= limit) return cell;
  // Starting no finer than the longest side divided by the limit, the cell grows by an eighth each
  // step until the ceil-rounded counts fit.
  cell = std::fmax(cell, Real(std::fmax(width, height) / limit));
  while (cells(cell) > limit) cell *= 1.125f;
  return cell;
}

}  // namespace

Bool CalcBarycentrics(const Vec2f& p, const Vec2f& q0, const Vec2f& q1, const Vec2f& q2, const Vec2f& q3, Real* w) {
  const Vec2f q[4] = {q0, q1, q2, q3};
  for (int i = 0; i < 4; ++i) w[i] = 0;
  Real a[4], b[4];
  // a[i] is twice the signed area of p with edge i. All four sharing one sign puts p strictly
  // inside; for a clockwise quad the signs are flipped.
  for (int i = 0; i < 4; ++i) a[i] = Cross(q[(i + 1) & 3] - q[i], p - q[i]);
  const Real eps = 1e-18f;
  if (a[0] < -eps && a[1] < -eps && a[2] < -eps && a[3] < -eps) {
    for (int i = 0; i < 4; ++i) {
      a[i] = -a[i];
      b[i] = Cross(q[i] - q[(i + 3) & 3], p - q[i]);
    }
  } else if (a[0] > eps && a[1] > eps && a[2] > eps && a[3] > eps) {
    for (int i = 0; i < 4; ++i) b[i] = -Cross(q[i] - q[(i + 3) & 3], p - q[i]);
  } else {
    // On an edge (or outside): the linear weights of the first edge p lies on.
    for (int i = 0; i < 4; ++i) {
      // Within tolerance of edge i's line, s is p's projection along that edge, and only s in [0,
      // 1] (with slack) is accepted. For example, the midpoint of edge 0 gets w0 = w1 = 0.5.
      if (!(std::fabs(a[i]) < eps)) continue;
      const Vec2f e = q[(i + 1) & 3] - q[i];
      const Real s = (e * (p - q[i])) / (e * e);
      if (s >= -1e-6f && s <= 1.000001f) {
        w[i] = 1 - s;
        w[(i + 1) & 3] = s;
        return TRUE;
      }
    }
    return FALSE;
  }
  Real sum = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2f d = p - q[i];
    const Real c = (q[(i + 1) & 3] - q[i]) * d;
    const Real dd = d * (q[i] - q[(i + 3) & 3]);
    // Each weight adds the dot-over-cross ratios of the two edges that meet at corner i, seen from
    // p, divided by p's squared distance to that corner. Dividing by the sum then normalizes the
    // weights to 1.
    w[i] = (dd / b[i] + c / a[i]) / (d * d);
    sum += w[i];
  }
  for (int i = 0; i < 4; ++i) w[i] /= sum;
  return TRUE;
}

Real MapperCellSize(const UvBox& box, LONG n) {
  const Real width = box.umax - box.umin, height = box.vmax - box.vmin;
  const Real quarter = (0.5f * width) * (0.5f * height);
  // A unit box with 100 polygons gives 0.5 x 100^-0.35, about 0.0998, which lays 11 x 11 = 121
  // cells, within the limit. For n = 0 the size is not finite, and one cell covers the box.
  const Real cell = Real(std::sqrt(double(quarter)) * std::pow(double(n), -0.35));
  return HeldCellSize(cell, width, height, n);
}

Mapper::Mapper()
    : surface(nullptr), selection(nullptr), uvCorners(nullptr), pointScales(nullptr), pointCount(0),
      polygonCount(0), polygons(nullptr), points(nullptr), phongPresent(FALSE), phongLimit(FALSE), phongAngle(0),
      phongCosine(0), phongEdgeBreaks(FALSE), tileSizeX(0), tileSizeY(0), tileRecX(0), tileRecY(0),
      tileOriginX(0), tileOriginY(0), uniformScale(0), uvArea(0), area3d(0), perVertexScale(FALSE),
      inverseUvScale(0), heightFactor(0), upVector(0, 0, 0), upMode(0), tile(FALSE), mirror(FALSE),
      upChecksum(0xFFFFFFFF), scaleChecksum(0xFFFFFFFF), bufferPool(nullptr), surfaceScale(0) {}

void Mapper::Free() {
  MemoryPool::Free(bufferPool);
  buffers.Resize(0);
  grid.Free();
  phongBreaks.Resize(0);
  neighbours.Flush();
}

void Mapper::SetLayout(const UVTrafo& trafo, Bool tileOn, Bool mirrorOn) {
  const Real a = trafo.a.x, b = trafo.a.y, c = trafo.b.x, d = trafo.b.y, e = trafo.offset.x, f = trafo.offset.y;
  // inverseUv inverts u a + v b + offset: it holds the 2x2 inverse in x and y, minus that inverse
  // applied to the offset, and passes z through as the height.
  const Real det = a * d - c * b;
  if (det != 0) {
    inverseUv = Matrix(Vector(-(d * e - c * f) / det, -(a * f - b * e) / det, 0), Vector(d / det, -b / det, 0),
                       Vector(-c / det, a / det, 0), Vector(0, 0, 1));
  } else {
    inverseUv = Matrix(Vector(e, f, 0), Vector(a, b, 0), Vector(c, d, 0), Vector(0, 0, 1));
  }
  // A transform of no scale has no inverse scale; heights then keep their layout length.
  inverseUvScale = trafo.scale > 0 && std::isfinite(1 / trafo.scale) ? 1 / trafo.scale : 1.0f;

  tile = tileOn;
  mirror = mirrorOn;
  if (tile) {
    const LayoutRect& r = trafo.region;
    tileSizeX = r.xmax - r.xmin;
    tileSizeY = r.ymax - r.ymin;
    // A degenerate or non-finite region falls back to a unit tile so that the reciprocals stay
    // finite.
    if (!(tileSizeX > 0) || !std::isfinite(tileSizeX)) tileSizeX = 1;
    if (!(tileSizeY > 0) || !std::isfinite(tileSizeY)) tileSizeY = 1;
    tileRecX = 1 / tileSizeX;
    tileRecY = 1 / tileSizeY;
    tileOriginX = r.xmin;
    tileOriginY = r.ymin;
  }
}

void Mapper::ApplySettings(const MapperSettings& settings) {
  perVertexScale = settings.perVertexScale;
  heightFactor = settings.heightFactor;
  upMode = settings.upMode;
  upVector = settings.upVector;
  // Not a number counts as too short.
  const Bool shortUp = !(upVector.GetSquaredLength() >= 0.001f);
  // A short or NaN up vector with a mode other than 1 becomes (0, 1, 0) in mode 1. Any other
  // non-finite one becomes (0, 1, 0) and keeps its mode.
  if (upMode != 1 && shortUp) {
    upVector = Vector(0, 1, 0);
    upMode = 1;
  } else if (!std::isfinite(upVector.GetSquaredLength())) {
    upVector = Vector(0, 1, 0);
  } else {
    upVector.Normalize();
  }

  // ratio is the linear scale from UV to surface. For example, area3d 4 over uvArea 1 gives 2;
  // trafo scale 0.5 then gives surfaceScale 4, and heightFactor 0.5 gives uniformScale 2. A zero
  // UV area uses 1.
  const double ratio = uvArea != 0 ? std::sqrt(double(area3d) / double(uvArea)) : 1.0;
  uniformScale = Real(ratio * double(inverseUvScale * heightFactor));
  surfaceScale = Real(ratio * double(inverseUvScale));

  Checksum up;
  up.Update(upVector.x);
  up.Update(upVector.y);
  up.Update(upVector.z);
  up.Update(upMode);
  Checksum scale;
  scale.Update(LONG(perVertexScale ? 1 : 0));
  // A changed up setting or per-vertex setting clears its valid bit in every buffer allocated so
  // far.
  UCHAR stale = 0;
  if (up.GetValue() != upChecksum) {
    upChecksum = up.GetValue();
    stale |= kNormalsValid;
  }
  if (scale.GetValue() != scaleChecksum) {
    scaleChecksum = scale.GetValue();
    stale |= kScalesValid;
  }
  if (stale && buffers.data)
    for (LONG k = 0; k < buffers.count; ++k)
      if (buffers[k]) buffers[k]->flags &= UCHAR(~stale);
}

Mapper::BufferData* Mapper::MakeBufferData(LONG k) {
  if (k < 0 || k >= buffers.count || !buffers.data || !bufferPool) return nullptr;
  // A buffer is allocated on first request. The result is NULL for an index out of range, a
  // missing pool or a failed allocation.
  if (!buffers[k]) buffers[k] = static_cast<BufferData*>(bufferPool->MemAlloc(sizeof(BufferData), TRUE));
  return buffers[k];
}

Vector Mapper::WrapTile(const Vector& p) const {
  if (!tile) return p;
  return Vector(WrapCoordinate(p.x, tileOriginX, tileSizeX, tileRecX, mirror),
                WrapCoordinate(p.y, tileOriginY, tileSizeY, tileRecY, mirror), p.z);
}

LONG Mapper::FindPolygon(const Vector& p, Real* w, Real& h) const {
  const Vector uvh = inverseUv * WrapTile(p);
  const Vec2f uv(uvh.x, uvh.y);
  h = uvh.z;
  // Candidates come newest first from the cell holding uv, and the first polygon that holds uv
  // wins.
  for (const GridSubdiv::Node* node = grid.GetFirstEntry(uv); node; node = node->next) {
    const LONG k = node->polygon;
    const Vec2f* t = uvCorners + 4 * k;
    if (!IsTriangle(polygons[k])) {
      if (CalcBarycentrics(uv, t[0], t[1], t[2], t[3], w)) return k;
      continue;
    }
    const Real det = (t[2].y - t[0].y) * (t[1].x - t[0].x) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
    if (double(det) * double(det) < 1e-19) continue;
    const Real du = uv.x - t[0].x, dv = uv.y - t[0].y;
    const Real b1 = (du * (t[2].y - t[0].y) - (t[2].x - t[0].x) * dv) / det;
    const Real b2 = (dv * (t[1].x - t[0].x) - (t[1].y - t[0].y) * du) / det;
    // The 1e-6 slack keeps points on an edge inside. For example, uv at corner 0 gives w = (1, 0,
    // 0, 0).
    if (b2 >= -1e-6f && b1 >= -1e-6f && b1 + b2 < 1.000001f) {
      w[0] = 1 - b1 - b2;
      w[1] = b1;
      w[2] = b2;
      w[3] = 0;
      return k;
    }
  }
  return -1;
}

Vector Mapper::SurfacePoint(LONG k, const Real* w, Real h, const Vector* normals, const Real* scales,
                            Real& scale) const {
  const CPolygon& p = polygons[k];
  const LONG corners[4] = {p.a, p.b, p.c, p.d};
  const int n = IsTriangle(p) ? 3 : 4;
  Vector at(0, 0, 0), lift(0, 0, 0);
  Real factor = 0;
  for (int i = 0; i < n; ++i) {
    at += w[i] * points[corners[i]];
    // Each corner's normal is scaled by its corner scale before blending, so h counts in those
    // scaled units.
    lift += (w[i] * scales[i]) * normals[i];
    if (pointScales) factor += w[i] * pointScales[corners[i]];
  }
  scale = pointScales ? factor : 1.0f;
  return at + h * lift;
}

Bool Mapper::Map(const Vector& p, Vector& out, Real& scale) {
  Real w[4];
  Real h;
  const LONG k = FindPolygon(p, w, h);
  if (k < 0) return FALSE;
  Vector normals[4];
  Real scales[4];
  MakePolyNormals(k, normals);
  MakePolyScales(k, scales);
  out = SurfacePoint(k, w, h, normals, scales, scale);
  return TRUE;
}

Bool Mapper::MakeCoords(const Matrix& m, Matrix& out, Real& scale) {
  Real w[4];
  Real h;
  const LONG k = FindPolygon(m.off, w, h);
  if (k < 0) return FALSE;
  Vector normals[4], up[4];
  Real scales[4];
  MakePolyNormals(k, normals);
  MakePolyScales(k, scales);
  MakePolyUpVectors(k, up);
  const int count = IsTriangle(polygons[k]) ? 3 : 4;

  Vector n(0, 0, 0), t(0, 0, 0);
  for (int i = 0; i < count; ++i) {
    n += w[i] * normals[i];
    t += w[i] * up[i];
  }
  if (double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z < 1e-18) n = upVector;
  if (heightFactor < 0) n = -n;
  n.Normalize();
  // Since n is unit length, this test holds when the part of t across n has a squared length below
  // 1e-9.
  const double tn = double(t * n);
  if (tn * tn > double(t.x) * t.x + double(t.y) * t.y + double(t.z) * t.z - 1e-9) {
    // The up direction runs along the normal: the face normal tips it off.
    t = !t + 0.1f * (FaceNormal(polygons[k], points) % n);
  }
  const Vector a = !(t - (t * n) * n);
  // normal x first keeps the frame right-handed, as the point mapping turns a shape.
  const Vector b = n % a;
  Matrix local = m;
  local.off = Vector(0, 0, 0);
  // The frame's x runs along the up direction and its z along the normal. m's rotation and scale
  // are applied first, which keeps the clone's own turn and size.
  Matrix turned = Matrix(Vector(0, 0, 0), a, b, n) * local;
  turned.off = SurfacePoint(k, w, h, normals, scales, scale);
  out = turned;
  return TRUE;
}
