// Small named scenes for the tool's tests: a document owning a few objects, and a front view.
#pragma once

#include "c4d.h"
#include "c4d_scene_control.h"
#include "hostctl_view.h"

namespace kelvanetest {

// Corner i of an axis-aligned box of half-size h around c: bit 0 picks +x, bit 1 +y, bit 2 +z.
inline Vector CubeCorner(LONG i, const Vector& h = Vector(1, 1, 1), const Vector& c = Vector()) {
  return c + Vector(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
}

// A polygon object of the eight corners and six quads.
inline PolygonObject* MakeCube(const Vector& h = Vector(1, 1, 1), const Vector& c = Vector()) {
  PolygonObject* op = PolygonObject::Alloc(8, 6);
  if (!op) return nullptr;
  Vector* p = op->GetPointW();
  for (LONG i = 0; i < 8; ++i) p[i] = CubeCorner(i, h, c);
  static const LONG faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                   {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  CPolygon* v = op->GetPolygonW();
  for (LONG f = 0; f < 6; ++f) v[f] = CPolygon(faces[f][0], faces[f][1], faces[f][2], faces[f][3]);
  op->SetName("Cube");
  return op;
}

inline BaseObject* MakeNull(const char* name) {
  BaseObject* op = BaseObject::Alloc(Onull);
  if (op) op->SetName(name);
  return op;
}

// Makes doc the host's active document and gives it a parallel front view (640 × 480) looking at
// the origin from 500 units, `zoom` pixels per unit: world (x, y, z) lies at screen
// (319.5 + zoom x, 239.5 - zoom y) with depth z + 500.
inline BaseDraw* ActivateWithFrontView(BaseDocument* doc, LReal zoom) {
  InsertBaseDocument(doc);
  SetActiveDocument(doc);
  ViewCamera cam;
  cam.mg = FrontCameraMatrix(LVector(), 500);
  cam.projection = PROJECTION_PARALLEL;
  cam.zoom = zoom;
  return hostctl::AddView(doc, ViewFrame(), &cam);
}

// A document that frees itself.
struct Doc {
  BaseDocument* doc = BaseDocument::Alloc();
  ~Doc() { BaseDocument::Free(doc); }
  // Inserts op under parent (last child) or last at the top level.
  BaseObject* Add(BaseObject* op, BaseObject* parent = nullptr) {
    BaseObject* pred = parent ? parent->GetDown() : doc->GetFirstObject();
    while (pred && pred->GetNext()) pred = pred->GetNext();
    doc->InsertObject(op, parent, pred);
    return op;
  }
  void Select(BaseObject* op, bool add = false) { doc->SetSelection(op, add ? SELECTION_ADD : SELECTION_NEW); }
};

}  // namespace kelvanetest
