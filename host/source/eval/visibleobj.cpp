// Writing what the views show of a document as one Wavefront OBJ text, in the file's convention
// (z and the faces' turn mirrored, see scene::ObjMirror); lines keep their order.
#include <sstream>

#include "../scene/scene_internal.h"
#include "hostctl_scene.h"
#include "eval_internal.h"

using scene::ObjNumber;

namespace hostctl {

Bool WriteVisibleObjText(const BaseDocument* doc, std::string* text, std::string* error) {
  if (!doc || !text) {
    if (error) *error = "no document to write";
    return FALSE;
  }
  std::ostringstream out;
  LONG base = 1;  // OBJ indices run over the whole file
  evalint::ForEachShown(doc->GetFirstObject(), Matrix(), [&](const PointObject* op, const Matrix& mg) {
    const Vector* p = op->GetPointR();
    const LONG pcnt = p ? op->GetPointCount() : 0;
    out << "o " << (op->GetName().Content() ? op->GetName().std() : std::string("Object")) << "\n";
    for (LONG i = 0; i < pcnt; ++i) {
      const Vector w = scene::ObjMirror(mg * p[i]);
      out << "v " << ObjNumber(w.x) << " " << ObjNumber(w.y) << " " << ObjNumber(w.z) << "\n";
    }
    auto inRange = [pcnt](LONG i) { return i >= 0 && i < pcnt; };
    if (const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op)) {
      const CPolygon* v = poly->GetPolygonR();
      for (LONG i = 0; v && i < poly->GetPolygonCount(); ++i) {
        const LONG n = v[i].IsTriangle() ? 3 : 4;
        bool ok = true;
        for (LONG k = 0; k < n; ++k) ok = ok && inRange(v[i][k]);
        if (!ok) continue;  // a polygon that names a missing point shows nothing either
        out << "f";
        for (LONG k = 0; k < n; ++k) out << " " << base + v[i][scene::ObjCorner(k, n)];
        out << "\n";
      }
    } else if (const LineObject* line = dynamic_cast<const LineObject*>(op)) {
      evalint::ForEachRun(line, [&](LONG start, LONG cnt, bool closed) {
        if (cnt < 2) return;
        out << "l";
        for (LONG k = 0; k < cnt; ++k) out << " " << base + start + k;
        if (closed) out << " " << base + start;  // a closed run ends where it began
        out << "\n";
      });
    }
    base += pcnt;
  });
  *text = out.str();
  return TRUE;
}

Bool WriteVisibleObj(const BaseDocument* doc, const std::string& path, std::string* error) {
  std::string text;
  return WriteVisibleObjText(doc, &text, error) && scene::WriteTextFile(path, text, error);
}

}  // namespace hostctl
