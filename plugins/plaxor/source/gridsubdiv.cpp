#include "gridsubdiv.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

bool Finite(Real v) { return std::isfinite(v); }

}  // namespace

void GridSubdiv::Free() {
  MemoryPool::Free(pool_);
  heads_.Resize(0);
  rows_ = columns_ = 0;
}

Bool GridSubdiv::Init(Real cellSize, Real umin, Real vmin, Real umax, Real vmax) {
  Free();
  if (!(cellSize > 0) || !Finite(cellSize) || !Finite(umin) || !Finite(vmin) || !Finite(umax) || !Finite(vmax))
    return FALSE;
  // Counted in double: a float extent divided by a tiny cell overflows no float, but the cell
  // count must fit a LONG before it is converted.
  const double cols = std::fmax(1.0, std::ceil(Real((umax - umin) / cellSize)));
  const double rows = std::fmax(1.0, std::ceil(Real((vmax - vmin) / cellSize)));
  if (!(cols * rows <= double(MAXLONGl))) return FALSE;
  pool_ = MemoryPool::Alloc();
  if (!pool_ || !heads_.Resize(LONG(cols * rows))) {
    Free();
    return FALSE;
  }
  // Resize keeps a prefix; every head of the new layout must start empty.
  std::memset(heads_.data, 0, sizeof(Node*) * size_t(heads_.count));
  cellSize_ = cellSize;
  originU_ = umin;
  originV_ = vmin;
  columns_ = LONG(cols);
  rows_ = LONG(rows);
  return TRUE;
}

Bool GridSubdiv::Insert(LONG index, const Vec2f* corners, int n) {
  if (!pool_) return TRUE;
  Real u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  for (int k = 0; k < n; ++k) {
    const Real cu = (corners[k].x - originU_) / cellSize_, cv = (corners[k].y - originV_) / cellSize_;
    if (std::isnan(cu) || std::isnan(cv)) return TRUE;
    if (k == 0 || cu < u0) u0 = cu;
    if (k == 0 || cu > u1) u1 = cu;
    if (k == 0 || cv < v0) v0 = cv;
    if (k == 0 || cv > v1) v1 = cv;
  }
  // The ranges are clamped to the grid while still floats, so far-off corners convert safely.
  const Real c0 = std::fmax(0.0f, std::floor(u0)), c1 = std::fmin(Real(columns_), std::ceil(u1));
  const Real r0 = std::fmax(0.0f, std::floor(v0)), r1 = std::fmin(Real(rows_), std::ceil(v1));
  if (!(c0 < c1) || !(r0 < r1)) return TRUE;
  Bool ok = TRUE;
  for (LONG row = LONG(r0); row < LONG(r1); ++row) {
    for (LONG col = LONG(c0); col < LONG(c1); ++col) {
      Node* node = static_cast<Node*>(pool_->MemAlloc(sizeof(Node), FALSE));
      if (!node) {
        ok = FALSE;
        continue;
      }
      Node*& head = heads_[row * columns_ + col];
      node->polygon = index;
      node->next = head;
      head = node;
    }
  }
  return ok;
}

Bool GridSubdiv::InsertTri(LONG index, Vec2f a, Vec2f b, Vec2f c) {
  const Vec2f corners[3] = {a, b, c};
  return Insert(index, corners, 3);
}

Bool GridSubdiv::InsertQuad(LONG index, Vec2f a, Vec2f b, Vec2f c, Vec2f d) {
  const Vec2f corners[4] = {a, b, c, d};
  return Insert(index, corners, 4);
}

const GridSubdiv::Node* GridSubdiv::GetFirstEntry(Vec2f p) const {
  if (!pool_) return nullptr;
  const Real cu = (p.x - originU_) / cellSize_, cv = (p.y - originV_) / cellSize_;
  // Compared as floats first: NaN and far-off points fail here instead of in a conversion.
  if (!(cu >= 0) || !(cv >= 0) || !(cu < Real(columns_)) || !(cv < Real(rows_))) return nullptr;
  const LONG col = LONG(std::floor(cu)), row = LONG(std::floor(cv));
  if (col >= columns_ || row >= rows_) return nullptr;
  return heads_[row * columns_ + col];
}
