// The UV cell grid: a uniform grid of square cells over the UV bounding box of one surface, each
// cell listing the polygons whose UV bounding box touches it, so that a UV lookup tests only the
// few polygons near a point. Plain code over the host's MemoryPool and the toolkit's GeArray.
#pragma once

#include "c4d_memory.h"
#include "helpers-vec.h"
#include "mycontainersarray.h"

class GridSubdiv {
 public:
  // One entry of a cell's list.
  struct Node {
    Node* next;    // the next polygon of the same cell, NULL at the end
    LONG polygon;  // the polygon's index
  };

  // An empty grid: no cells, cell size 1, origin 0, no pool.
  GridSubdiv() = default;

  // Lays columns x rows square cells of edge cellSize over (umin, vmin) .. (umax, vmax): at least
  // one cell each way, ceil(extent / cellSize) otherwise, every cell empty (also on a second
  // Init, which frees the old nodes). FALSE, leaving no cells, for a cell size that is not a
  // positive finite number, bounds that are not finite, more cells than a LONG counts, or short
  // memory.
  Bool Init(Real cellSize, Real umin, Real vmin, Real umax, Real vmax);

  // Lists polygon `index` in every cell its corners' bounding box touches: from the cell holding
  // the box's lower corner up to, not including, the cell whose lower edge the upper corner lies
  // on (so a box ending on a cell boundary is not listed beyond it, and a box of no extent on a
  // boundary is listed nowhere). Cells outside the grid, and corners that are NaN, are skipped.
  // FALSE when a node could not be allocated; the other cells are still filled.
  Bool InsertTri(LONG index, Vec2f a, Vec2f b, Vec2f c);
  Bool InsertQuad(LONG index, Vec2f a, Vec2f b, Vec2f c, Vec2f d);

  // The list of the cell holding p (a point on a boundary belongs to the cell above or right of
  // it), newest polygon first; NULL outside the grid (also NaN) or for an empty cell.
  const Node* GetFirstEntry(Vec2f p) const;

  LONG GetColumns() const { return columns_; }
  LONG GetRows() const { return rows_; }
  Real GetCellSize() const { return cellSize_; }
  // The head of cell (row, column): heads are row-major, row x columns + column.
  const Node* GetCell(LONG row, LONG column) const { return heads_[row * columns_ + column]; }

  // What the owner frees when it is done with the grid: the node pool and the cell heads. The
  // grid is empty afterwards and may be laid out again.
  void Free();

 private:
  Bool Insert(LONG index, const Vec2f* corners, int n);

  GeArray<Node*> heads_;
  Real cellSize_ = 1.0f;
  Real originU_ = 0, originV_ = 0;
  LONG rows_ = 0, columns_ = 0;
  MemoryPool* pool_ = nullptr;
};
