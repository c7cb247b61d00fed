// N-gons (host library 1015903): faces of more than four corners laid over ordinary polygons.
//
// A polygon object may hold one n-gon table (NgonBase, PolygonObject::GetNgonBase). Each n-gon
// (Pgon) is the ordered outline of the face: a list of PgonEdge words, each naming one side of
// one of the object's polygons (edge numbering of c4d_scene_select.h). The polygons under an
// n-gon are the polygons its outline names and, when the outline is one closed chain around
// them, the polygons inside it that touch none of its sides (a long face read from a file has
// such; PolygonObject::GetNgonEdgesCompact counts them, InitMap cannot); the outline's sides in
// order, each taken from its start corner, give the n-gon's corners.
//
// A PgonEdge word holds the side in bits 0-1 and the polygon number in bits 2-28, so
// (word >> 2) & 0x7ffffff reads the polygon; bits 29-31 are flags of the caller's that every
// call here keeps.
//
// The table's memory comes from the host allocator: every call that allocates answers FALSE
// (and leaves the table as it was) when memory is short. Outlines are not checked against the
// object's polygons; readers skip what names a missing polygon.
#pragma once

#include "c4d_memory.h"
#include "c4d_types.h"

static constexpr LONG LIBRARY_NGON = 1015903;

struct PgonEdge {
  ULONG edgeIndex = 0;

  static constexpr ULONG kPolygonMask = 0x7ffffff;
  static constexpr ULONG kFlagBits = 0xe0000000u;

  // The word for side (0..3) of polygon (0 .. 2^27 - 1).
  static PgonEdge Make(LONG polygon, LONG side) {
    PgonEdge e;
    e.edgeIndex = ((ULONG(polygon) & kPolygonMask) << 2) | (ULONG(side) & 3);
    return e;
  }
  LONG GetPolygon() const { return LONG((edgeIndex >> 2) & kPolygonMask); }
  LONG GetSide() const { return LONG(edgeIndex & 3); }
  // Points the edge at polygon, keeping the flag bits. A side of 0..3 replaces the side; any
  // other value (such as 0x7fffffff) keeps it.
  void RemapPolygon(LONG polygon, LONG side) {
    const ULONG s = side >= 0 && side <= 3 ? ULONG(side) : (edgeIndex & 3);
    edgeIndex = (edgeIndex & kFlagBits) | ((ULONG(polygon) & kPolygonMask) << 2) | s;
  }
  friend bool operator==(const PgonEdge& a, const PgonEdge& b) { return a.edgeIndex == b.edgeIndex; }
};

// One n-gon: its outline, edge by edge. Owned by its table.
class Pgon {
 public:
  LONG GetCount() const { return count_; }
  // The outline's edges (NULL for an empty n-gon).
  PgonEdge* GetEdge() { return edges_; }
  const PgonEdge* GetEdge() const { return edges_; }
  friend bool operator==(const Pgon& a, const Pgon& b);

 private:
  friend class NgonBase;
  PgonEdge* edges_ = nullptr;
  LONG count_ = 0;
};

class NgonBase : public HostAllocated {
 public:
  // An empty table, or NULL when memory is short.
  static NgonBase* Alloc();
  static void Free(NgonBase*& nb);
  ~NgonBase();
  NgonBase(const NgonBase&) = delete;
  NgonBase& operator=(const NgonBase&) = delete;

  LONG GetCount() const { return count_; }
  // N-gon i, or NULL out of range.
  Pgon* GetNgon(LONG i) { return i >= 0 && i < count_ ? &ngons_[i] : nullptr; }
  const Pgon* GetNgon(LONG i) const { return i >= 0 && i < count_ ? &ngons_[i] : nullptr; }

  // Sets the number of n-gons: the common prefix is kept, new n-gons are empty. FALSE (table
  // unchanged) for a negative count or when memory is short.
  Bool Resize(LONG count);
  // Makes n-gon index a copy of src's outline (src may be an n-gon of any table, this one
  // included). FALSE (n-gon unchanged) for an index out of range, a NULL src or short memory.
  Bool Copy(LONG index, const Pgon* src);
  // Sets n-gon index to the count edges at edges. FALSE as for Copy.
  Bool SetOutline(LONG index, const PgonEdge* edges, LONG count);
  // Makes this table a copy of src, all or nothing (FALSE, unchanged, when memory is short).
  Bool CopyFrom(const NgonBase& src);

  // Builds the map from polygon to n-gon: afterwards GetPolygonNgon(p) is the first n-gon whose
  // outline names polygon p, -1 for a polygon in no n-gon. Edits of the table make the map stale
  // until the next InitMap. FALSE (no map) when memory is short.
  Bool InitMap();
  LONG GetPolygonNgon(LONG polygon) const;
  // Drops the n-gons without edges, the others keeping their order; a map built by InitMap is
  // renumbered along. Allocates nothing.
  void CompactPgons();

  friend bool operator==(const NgonBase& a, const NgonBase& b);

 private:
  NgonBase() = default;
  Pgon* ngons_ = nullptr;
  LONG count_ = 0;
  LONG* map_ = nullptr;  // polygon -> n-gon, mapCount_ entries
  LONG mapCount_ = 0;
};
