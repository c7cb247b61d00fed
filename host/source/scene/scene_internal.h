// Private helpers shared by the scene sources: the plug-in node hooks and access to node
// internals that the public headers keep protected.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "c4d_scene_document.h"

namespace scene {

// The serial of the newest node made so far: nodes with a greater serial are younger.
LULONG NewestSerial();

// Plug-in node data (the NodeData a registered plug-in allocates for a node of its type). The
// built-in types have none; every hook is then a neutral no-op.
Bool GetPluginParameter(BaseList2D* node, const DescID& id, GeData& data, LONG flags);
Bool SetPluginParameter(BaseList2D* node, const DescID& id, const GeData& data, LONG flags);
Bool SendPluginMessage(BaseList2D* node, LONG type, void* data);
Bool CopyNodeData(const BaseList2D* src, BaseList2D* dst, LONG flags, AliasTrans* trn);
// Replaces dst's owned shaders by copies of src's, in order, and points every link of dst's
// container that names one of src's shaders at its copy. FALSE when a copy could not be made
// (dst then owns no shaders).
Bool CopyOwnedShaders(const BaseList2D* src, BaseList2D* dst, LONG flags, AliasTrans* trn);

// A node's data changed through its parameters or MSG_CHANGE (attributes.cpp): bumps its data
// counter and, for a tag on an object, the object's.
void DataChanged(BaseList2D* node);

// Resizes variable tags of op all or nothing: each `main` tag (made first when missing and
// `make` is set) to its count, and every other tag that is an instance of a follower type to
// that follower's count. FALSE (nothing changed) when memory is short.
struct TagCount {
  LONG type;
  LONG count;
  bool make;
};
Bool ResizeTags(BaseObject* op, std::initializer_list<TagCount> main, std::initializer_list<std::pair<LONG, LONG>> followers);

// Makes dst a copy of the n-gon table src (NULL: no table), all or nothing (ngon.cpp).
Bool CopyNgons(const NgonBase* src, NgonBase*& dst);

// The polygons n-gons enclose (ngon.cpp). owner holds, for each of the vcnt polygons, the n-gon
// it belongs to by the caller's reading of the outlines (-1: none). Every n-gon that holds each
// polygon it names and whose outline is one closed chain of sides then also takes the polygons
// inside: across a side its outline does not name, over an edge no other side runs along, a
// polygon of no n-gon whose corners all lie on the outline, and so on from there. (A face read
// from a file is cut into triangles some of which touch no side of it.) FALSE when memory is
// short.
Bool AddEnclosedPolygons(const NgonBase* table, const CPolygon* polys, LONG vcnt, LONG pcnt, LONG* owner);

// What an edit did to a polygon object's points and polygons, for its n-gons to follow: the
// polygons before (corners inside the points before) and after it (points numbered as after),
// and where each went: polygonMap[p] is the polygon after that p became (-1: removed) and
// pointMap[i] the point after that point i became (for a point welded away, the point it was
// welded onto).
struct PolygonEdit {
  const CPolygon* before;
  LONG beforeCount, beforePointCount;
  const CPolygon* after;
  LONG afterCount;
  const LONG* polygonMap;
  const LONG* pointMap;
};
// The n-gon table after edit (ngon.cpp). An n-gon's polygons are those it names (the first
// n-gon naming a polygon holds it) and those it encloses. An n-gon whose polygons kept their
// corners is only renumbered. One over a polygon that lost a corner or went follows its outline:
// a side whose two ends became one point drops out, a side whose polygon changed is named again
// on the n-gon's polygon that holds it now. When that gives no simple closed outline of three or
// more sides through every corner of its polygons that remain, the n-gon itself is dropped and
// its polygons stand alone; no other n-gon changes. *out is the new table (NULL for a NULL
// table); FALSE when memory is short (nothing made).
Bool NgonsAfterEdit(const NgonBase* table, const PolygonEdit& edit, NgonBase*& out);

// Frees what the evaluation keeps on an object, caches included (host/source/eval).
void FreeObjectEval(ObjectEval* e);
// The object whose cache (result, deform cache or line form) has top as its root, or NULL.
BaseObject* CacheOwner(const GeListNode* top);

// OBJ files (objfile.cpp): whether a point can be written (every coordinate finite: the readers
// refuse the others), and the writers' refusal of one that cannot, "result has non-finite
// coordinates (point <k>)".
bool IsFinite(const Vector& v);
std::string NonFiniteCoordinates(LLONG point);
// The two ends of an OBJ writer. `unwritable` tells why the result cannot be written ("" when it
// can): the refusal comes before anything is made, led by "<path>: " for a file. `write(out)`
// produces the text through out(data, size), which answers false to stop, and answers false when
// it stopped (having set *error itself unless out failed). Running out of memory is "out of
// memory" for the text and the file's "cannot be written" error for the file.
using ObjOut = std::function<bool(const char* data, size_t size)>;
Bool WriteObjToText(const std::function<std::string()>& unwritable, const std::function<bool(const ObjOut&)>& write,
                    std::string* text, std::string* error);
Bool WriteObjToFile(const std::function<std::string()>& unwritable, const std::function<bool(const ObjOut&)>& write,
                    const std::string& path, std::string* error);
// The text an OBJ writer makes, gathered into pieces of a few kilobytes for its ObjOut.
class ObjPieces {
 public:
  explicit ObjPieces(const ObjOut& out) : out_(out) {}
  // Appends the `v` line of a host point, in the file's convention (ObjMirror) with 9 significant
  // digits, exact for floats.
  void Point(const Vector& p);
  // Hands the piece to out once it is full, and whatever it holds when last is set. False once
  // out answered false, and at every later call.
  bool Pass(bool last = false);

  std::string text;  // the piece being filled; writers append their other lines here

 private:
  const ObjOut& out_;
  bool ok_ = true;
};
// OBJ files are right-handed with counter-clockwise fronts, the host is left-handed with
// clockwise fronts: a file's point (x, y, z) is (x, y, -z) here, and a face's corners run the
// other way round from the same first corner. Both maps are their own inverse, so the readers
// and writers share them. A zero keeps its sign, so that "0" is written back as "0".
inline Vector ObjMirror(const Vector& p) { return Vector(p.x, p.y, p.z == 0 ? p.z : -p.z); }
// Where corner k of an n-corner face stands in the other convention's order.
inline LONG ObjCorner(LONG k, LONG n) { return k == 0 ? 0 : n - k; }

// The triangles a face of more than four corners is read as: emit(a, b, c) for each, corners
// numbered along the face, for the run of corners first .. last (closed by the side or cut from
// last back to first). A run of up to kFanCorners corners is the fan (first, k, k + 1) around its
// first corner, so a face of up to that many is the fan around its corner 0. A longer run is cut
// at its middle corner m: the run first .. m, the triangle (first, m, last), the run m .. last.
// Thus no corner is in more than about kFanCorners + 2 log2(n) triangles and a triangle is about
// as wide as the run it closes, where one fan would give the first corner every triangle, each
// reaching across the face, and work over points' polygons or triangles' extents would grow with
// the square of the corners.
constexpr LONG kFanCorners = 16;
template <class F> void SplitFace(LONG first, LONG last, F&& emit) {
  if (last - first < kFanCorners) {
    for (LONG k = first + 1; k < last; ++k) emit(first, k, k + 1);
    return;
  }
  const LONG m = first + (last - first) / 2;
  SplitFace(first, m, emit);
  emit(first, m, last);
  SplitFace(m, last, emit);
}

// What every new document gets before BaseDocument::Alloc hands it out (the standard views when
// hostctl::SetViewsForNewDocuments is on; host/source/docdata). FALSE when memory is short.
Bool PrepareNewDocument(BaseDocument* doc);

// Primitive objects (primitives.cpp).
BaseObject* AllocPrimitive(LONG type);
// Whether op is one of the parametric primitives.
bool IsPrimitive(const BaseObject* op);
// The polygon object a parametric primitive stands for, built from its parameters, named as op
// and at the unit matrix; NULL for any other object or when memory is short.
PolygonObject* PrimitivePolygons(const BaseObject* op);

// Undo groups (undo.cpp).
UndoGroup* NewUndoGroup();
void FreeUndoGroup(UndoGroup* g);
bool UndoGroupEmpty(const UndoGroup* g);
// Records what kind restores for node; FALSE for an unknown kind or when memory is short.
Bool RecordUndo(UndoGroup* g, LONG kind, BaseList2D* node);
// Restores the group's entries in reverse order.
void RestoreUndoGroup(UndoGroup* g);

}  // namespace scene
