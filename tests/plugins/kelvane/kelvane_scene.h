// Small named scenes for the tool's tests: a document owning a few objects, and a front view.
#pragma once

#include "c4d.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"
#include "testmeshes.h"

namespace kelvanetest {

using testmeshes::CubeCorner;

// The corpus cube of half-size h around c as a polygon object named "Cube".
inline PolygonObject* MakeCube(const Vector& h = Vector(1, 1, 1), const Vector& c = Vector()) {
  return testmeshes::MakePolygonObject(testmeshes::Cube(h, c), "Cube");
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
