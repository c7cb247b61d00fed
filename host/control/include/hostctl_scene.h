// Scene controls that only tests and the host program use: recorded events, freeing every
// document, and reading and writing polygon objects as Wavefront OBJ files. Plug-ins never call
// these.
#pragma once

#include <string>
#include <vector>

#include "c4d_scene.h"

namespace hostctl {

// One EventAdd (special 0: id = flags) or SpecialEventAdd (special 1: id = type, p1, p2).
struct RecordedEvent {
  LONG special;
  LONG id;
  VULONG p1, p2;
};
std::vector<RecordedEvent> Events();
void ClearEvents();

// Frees every document in the host's list and the world plug-in data.
void FreeAllDocuments();

// --- Wavefront OBJ files ------------------------------------------------------------------------
// Every reader and writer below converts between the file's right-handed convention
// (counter-clockwise fronts) and the host's left-handed one (clockwise fronts): a file's point
// (x, y, z) is (x, y, -z) in the host (a zero keeps its sign), and a face's corners are turned
// round keeping the first (a b c d in the file is a d c b in the host; each corner keeps its
// texture reference); `l` lines keep their order. A file in the writers' form read and written
// back unchanged gives the same text.
// Reading gives one polygon object for the whole file (named after its first `o` statement):
// `v` points (x y z, an optional w ignored), `f` faces of 3 or 4 corners (more are split into a
// fan of triangles around the first corner, under an n-gon whose outline runs along the face),
// corner references `i`, `i/t`, `i//n` or `i/t/n` with 1-based or negative (relative) indices.
// When any face has texture references, a UVW tag named "UVW" holds (u, 1 - v) per corner (zero
// for faces without). `vn`, `g`, `s`, `usemtl`, `mtllib` and
// other statements are ignored; `l` lines are checked and left out. A malformed file gives NULL
// and an error "<name>:<line>: <what is wrong>".
// *faces (when given) is filled with how the file's faces became the object's polygons
// (ObjFaces below), and left empty when the read fails.
struct ObjFaces;
PolygonObject* ReadObjText(const std::string& text, const std::string& name, std::string* error,
                           ObjFaces* faces = nullptr);
PolygonObject* ReadObjFile(const std::string& path, std::string* error, ObjFaces* faces = nullptr);
// The same for any geometry: a file whose only elements are `l` lines (no `f`) gives a linear
// spline with one segment per line, of the points it names in order (a line that ends on its
// first point makes a closed segment); any other file gives the polygon object above.
BaseObject* ReadObjGeometryText(const std::string& text, const std::string& name, std::string* error);
BaseObject* ReadObjGeometry(const std::string& path, std::string* error);
// The faces of a file as the object read from it holds them, so that users can name faces and
// sides by the file's numbers. Faces count from 0 in the order of the `f` lines; face f is
// polygons polygons[f] .. polygons[f + 1] - 1 (one for 3 or 4 corners, the fan under its n-gon
// for more). Sides count from 0 face after face, each face's as the file writes it: side j of a
// face of n corners runs from its corner j to corner j + 1, side n - 1 back to corner 0, and face
// f's first side is sides[f]. edges[s] is the host edge side s became (polygon * 4 + side, the
// host's edge numbering; the file's corner order is the host's turned round, so this is not
// side j of the polygon), or -1 for a side between two corners the reader merged ("f 1 2 3 3").
struct ObjFaces {
  std::vector<LONG> polygons;  // one entry per face and a last one, the polygon count
  std::vector<LONG> sides;     // one entry per face and a last one, the side count
  std::vector<LONG> edges;     // one entry per side
  LONG FaceCount() const { return polygons.empty() ? 0 : LONG(polygons.size() - 1); }
};
// Writing: `o`, `v` per point, `vt` per polygon corner when the object has a UVW tag, and `f` per
// polygon (3 corners for triangles); an n-gon is one `f` of its outline's corners in place of its
// polygons (n-gons of fewer than three edges, naming a missing polygon or one an earlier n-gon
// holds are left out and their polygons written alone). FALSE with an error for a polygon that refers to a missing
// point or a file that cannot be written. A point or texture corner that is not a finite number
// is refused before anything is written: "result has non-finite coordinates (point <k>)" (or
// "... texture coordinates (polygon <k>)"), the file's error led by "<path>: ".
Bool WriteObjText(const PolygonObject* op, std::string* text, std::string* error);
Bool WriteObjFile(const PolygonObject* op, const std::string& path, std::string* error);
// The faces the writers write for op: what a user counts in the file, an n-gon written whole
// one face and its polygons none. -1 when memory is short.
LONG ObjFaceCount(const PolygonObject* op);

// What the views show of a document (docs/host/evaluation.md, "Scene evaluation"), in global
// coordinates: per shown polygon or line object `o`, its `v` points, `f` per polygon and `l` per
// segment of two or more points (a closed segment repeats its first index at the end). The
// indices run over the whole file. Call it after a pass. FALSE with an error for a file that
// cannot be written, or for a point whose global coordinates are not finite numbers (refused
// before anything is written as above; k counts the file's points from 0). *objects (when given)
// is set to the number of `o` groups written.
Bool WriteVisibleObjText(const BaseDocument* doc, std::string* text, std::string* error);
Bool WriteVisibleObj(const BaseDocument* doc, const std::string& path, std::string* error, LONG* objects = nullptr);
// The `f` and `l` statements those write for doc: 0 when the views show no polygon and no line.
LONG VisibleElements(const BaseDocument* doc);

}  // namespace hostctl
