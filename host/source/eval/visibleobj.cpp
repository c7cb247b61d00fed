// Writing what the views show of a document as one Wavefront OBJ text.
#include <new>

#include "../files_internal.h"
#include "../scene/scene_internal.h"
#include "hostctl_scene.h"
#include "eval_internal.h"

using scene::ObjNumber;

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

// The OBJ text of what doc's views show, handed to out(text) in pieces of a few kilobytes; out
// answers false to stop, and then so does this.
template <class Out> bool WriteShown(const BaseDocument* doc, Out out) {
  std::string chunk;
  bool ok = true;
  // Hands the text over once a piece is full, and at the end (last).
  auto pass = [&](bool last) {
    if (ok && (last || chunk.size() >= 8192)) {
      ok = out(chunk);
      chunk.clear();
    }
    return ok;
  };
  LONG base = 1;  // OBJ indices run over the whole file
  evalint::ForEachShown(doc->GetFirstObject(), Matrix(), [&](const PointObject* op, const Matrix& mg) {
    const Vector* p = op->GetPointR();
    const LONG pcnt = p ? op->GetPointCount() : 0;
    chunk += "o " + (op->GetName().Content() ? op->GetName().std() : std::string("Object")) + "\n";
    for (LONG i = 0; i < pcnt && pass(false); ++i) {
      const Vector w = mg * p[i];
      chunk += "v " + ObjNumber(w.x) + " " + ObjNumber(w.y) + " " + ObjNumber(w.z) + "\n";
    }
    auto inRange = [pcnt](LONG i) { return i >= 0 && i < pcnt; };
    if (const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op)) {
      const CPolygon* v = poly->GetPolygonR();
      for (LONG i = 0; v && i < poly->GetPolygonCount() && pass(false); ++i) {
        const LONG n = v[i].IsTriangle() ? 3 : 4;
        bool whole = true;
        for (LONG k = 0; k < n; ++k) whole = whole && inRange(v[i][k]);
        if (!whole) continue;  // a polygon that names a missing point shows nothing either
        chunk += "f";
        for (LONG k = 0; k < n; ++k) chunk += " " + std::to_string(base + v[i][k]);
        chunk += "\n";
      }
    } else if (const LineObject* line = dynamic_cast<const LineObject*>(op)) {
      evalint::ForEachRun(line, [&](LONG start, LONG cnt, bool closed) {
        if (cnt < 2 || !pass(false)) return;
        chunk += "l";
        for (LONG k = 0; k < cnt; ++k) chunk += " " + std::to_string(base + start + k);
        if (closed) chunk += " " + std::to_string(base + start);  // a closed run ends where it began
        chunk += "\n";
      });
    }
    base += pcnt;
  });
  return pass(true);
}

}  // namespace

namespace hostctl {

Bool WriteVisibleObjText(const BaseDocument* doc, std::string* text, std::string* error) {
  if (!doc || !text) {
    if (error) *error = "no document to write";
    return FALSE;
  }
  try {
    const std::string unwritable = Unwritable(doc);
    if (!unwritable.empty()) {
      if (error) *error = unwritable;
      return FALSE;
    }
    std::string out;
    WriteShown(doc, [&](const std::string& piece) {
      out += piece;
      return true;
    });
    *text = std::move(out);
    return TRUE;
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
    return FALSE;
  }
}

Bool WriteVisibleObj(const BaseDocument* doc, const std::string& path, std::string* error) {
  if (!doc) {
    if (error) *error = "no document to write";
    return FALSE;
  }
  // Checked before anything is made: a refused result leaves no trace.
  const std::string unwritable = Unwritable(doc);
  if (!unwritable.empty()) {
    if (error) *error = path + ": " + unwritable;
    return FALSE;
  }
  return hostfiles::ReplaceFile(
             path, [&](hostfiles::Sink& sink) { return WriteShown(doc, [&](const std::string& piece) { return sink.Write(piece); }); },
             error)
             ? TRUE
             : FALSE;
}

}  // namespace hostctl
