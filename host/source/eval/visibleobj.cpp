// Writing what the views show of a document as one Wavefront OBJ text, in the file's convention
// (z and the faces' turn mirrored, see scene::ObjMirror); lines keep their order.
#include <string>

#include "../scene/scene_internal.h"
#include "hostctl_scene.h"
#include "eval_internal.h"

namespace {

// Why the shown points cannot be written ("" when they can): the first one whose global
// coordinates are not finite, counted over the whole file from 0.
std::string Unwritable(const BaseDocument* doc) {
  LLONG base = 0, bad = -1;
  evalint::ForEachShown(doc->GetFirstObject(), Matrix(), [&](const PointObject* op, const Matrix& mg) {
    const Vector* p = op->GetPointR();
    const LONG pcnt = p ? op->GetPointCount() : 0;
    for (LONG i = 0; i < pcnt && bad < 0; ++i)
      if (!scene::IsFinite(mg * p[i])) bad = base + i;
    base += pcnt;
  });
  return bad < 0 ? std::string() : scene::NonFiniteCoordinates(bad);
}

// Whether polygon v of an object of pcnt points shows: one that names a missing point shows nothing.
bool Shows(const CPolygon& v, LONG pcnt) {
  const LONG n = v.IsTriangle() ? 3 : 4;
  for (LONG k = 0; k < n; ++k)
    if (v[k] < 0 || v[k] >= pcnt) return false;
  return true;
}

// The OBJ text of what doc's views show, handed to out in pieces of a few kilobytes; out answers
// false to stop, and then so does this.
bool WriteShown(const BaseDocument* doc, const scene::ObjOut& out) {
  scene::ObjPieces pieces(out);
  std::string& chunk = pieces.text;
  LONG base = 1;  // OBJ indices run over the whole file
  evalint::ForEachShown(doc->GetFirstObject(), Matrix(), [&](const PointObject* op, const Matrix& mg) {
    const Vector* p = op->GetPointR();
    const LONG pcnt = p ? op->GetPointCount() : 0;
    chunk += "o " + (op->GetName().Content() ? op->GetName().std() : std::string("Object")) + "\n";
    for (LONG i = 0; i < pcnt && pieces.Pass(); ++i) pieces.Point(mg * p[i]);
    if (const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op)) {
      const CPolygon* v = poly->GetPolygonR();
      for (LONG i = 0; v && i < poly->GetPolygonCount() && pieces.Pass(); ++i) {
        if (!Shows(v[i], pcnt)) continue;
        const LONG n = v[i].IsTriangle() ? 3 : 4;
        chunk += "f";
        for (LONG k = 0; k < n; ++k) chunk += " " + std::to_string(base + v[i][scene::ObjCorner(k, n)]);
        chunk += "\n";
      }
    } else if (const LineObject* line = dynamic_cast<const LineObject*>(op)) {
      evalint::ForEachRun(line, [&](LONG start, LONG cnt, bool closed) {
        if (cnt < 2 || !pieces.Pass()) return;
        chunk += "l";
        for (LONG k = 0; k < cnt; ++k) chunk += " " + std::to_string(base + start + k);
        if (closed) chunk += " " + std::to_string(base + start);  // a closed run ends where it began
        chunk += "\n";
      });
    }
    base += pcnt;
  });
  return pieces.Pass(true);
}

}  // namespace

namespace hostctl {

Bool WriteVisibleObjText(const BaseDocument* doc, std::string* text, std::string* error) {
  if (!doc || !text) {
    if (error) *error = "no document to write";
    return FALSE;
  }
  return scene::WriteObjToText([doc] { return Unwritable(doc); },
                               [doc](const scene::ObjOut& out) { return WriteShown(doc, out); }, text, error);
}

LONG VisibleElements(const BaseDocument* doc) {
  LONG count = 0;
  if (!doc) return 0;
  evalint::ForEachShown(doc->GetFirstObject(), Matrix(), [&](const PointObject* op, const Matrix&) {
    const LONG pcnt = op->GetPointR() ? op->GetPointCount() : 0;
    if (const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op)) {
      const CPolygon* v = poly->GetPolygonR();
      for (LONG i = 0; v && i < poly->GetPolygonCount(); ++i) count += Shows(v[i], pcnt) ? 1 : 0;
    } else if (const LineObject* line = dynamic_cast<const LineObject*>(op)) {
      evalint::ForEachRun(line, [&](LONG, LONG cnt, bool) { count += cnt >= 2 ? 1 : 0; });
    }
  });
  return count;
}

Bool WriteVisibleObj(const BaseDocument* doc, const std::string& path, std::string* error, LONG* objects) {
  if (!doc) {
    if (error) *error = "no document to write";
    return FALSE;
  }
  if (!scene::WriteObjToFile([doc] { return Unwritable(doc); },
                             [doc](const scene::ObjOut& out) { return WriteShown(doc, out); }, path, error))
    return FALSE;
  if (objects) {
    *objects = 0;
    evalint::ForEachShown(doc->GetFirstObject(), Matrix(), [objects](const PointObject*, const Matrix&) { ++*objects; });
  }
  return TRUE;
}

}  // namespace hostctl
