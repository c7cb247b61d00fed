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
    auto inRange = [pcnt](LONG i) { return i >= 0 && i < pcnt; };
    if (const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op)) {
      const CPolygon* v = poly->GetPolygonR();
      for (LONG i = 0; v && i < poly->GetPolygonCount() && pieces.Pass(); ++i) {
        const LONG n = v[i].IsTriangle() ? 3 : 4;
        bool whole = true;
        for (LONG k = 0; k < n; ++k) whole = whole && inRange(v[i][k]);
        if (!whole) continue;  // a polygon that names a missing point shows nothing either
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
