// The point-welding tool's test scene: the strip of two quads p0..p5 = (0,0,0), (100,0,0),
// (200,0,0), (0,100,0), (100,100,0), (200,100,0), polygons (0,1,4,3) and (1,2,5,4), selected in
// point mode of the host's active document, seen by a parallel front view of 640 × 480 pixels at
// one pixel per unit looking at the origin (world (x, y) lies at screen (319.5 + x, 239.5 - y)),
// and the tool driven in-process with its default settings.
#pragma once

#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"
#include "mktool.h"
#include "testmeshes.h"

namespace miskeltest {

// The corpus grid of nu × nv quads scaled by 100 (the strip is Grid(2, 1)).
inline PolygonObject* ScaledGrid(LONG nu, LONG nv, const char* name) {
  testmeshes::TestMesh m = testmeshes::Grid(nu, nv);
  for (Vector& p : m.points) p = p * 100.0f;
  return testmeshes::MakePolygonObject(m, name);
}

// Screen position of world (x, y) in the front view.
inline Real ScreenX(Real x) { return 319.5f + x; }
inline Real ScreenY(Real y) { return 239.5f - y; }

inline std::vector<Vector> PointsOf(const PolygonObject* op) {
  return std::vector<Vector>(op->GetPointR(), op->GetPointR() + op->GetPointCount());
}
inline std::vector<CPolygon> PolygonsOf(const PolygonObject* op) {
  return std::vector<CPolygon>(op->GetPolygonR(), op->GetPolygonR() + op->GetPolygonCount());
}

inline LONG CountLines(const std::string& text) {
  LONG n = 0;
  for (const std::string& line : hostctl::ConsoleLines()) n += line == text ? 1 : 0;
  return n;
}

struct WeldScene {
  BaseDocument* doc = BaseDocument::Alloc();
  PolygonObject* strip = ScaledGrid(2, 1, "Strip");
  BaseDraw* bd = nullptr;
  EditorWindow win;
  MkToolData tool;
  BaseContainer data;

  WeldScene() {
    InsertBaseDocument(doc);
    SetActiveDocument(doc);
    doc->SetMode(Mpoints);
    doc->InsertObject(strip, nullptr, nullptr);
    doc->SetSelection(strip, SELECTION_NEW);
    ViewCamera cam;
    cam.mg = FrontCameraMatrix(LVector(), 500);
    cam.projection = PROJECTION_PARALLEL;
    cam.zoom = 1;
    bd = hostctl::AddView(doc, ViewFrame(), &cam);
    tool.InitDefaultSettings(doc, data);
    tool.InitTool(doc, data, nullptr);
    hostctl::ClearConsole();
    hostctl::ClearEvents();
  }
  ~WeldScene() {
    tool.FreeTool(doc, data);
    KillDocument(doc);
  }
  WeldScene(const WeldScene&) = delete;
  WeldScene& operator=(const WeldScene&) = delete;

  // The cursor moves over the view at (x, y) (or leaves it).
  void Hover(Real x, Real y, BaseDraw* view = nullptr) {
    BaseContainer bc(BFM_CURSORINFO);
    tool.GetCursorInfo(doc, data, view ? view : bd, x, y, bc);
  }
  void Leave() {
    BaseContainer bc(BFM_CURSORINFO_REMOVE);
    tool.GetCursorInfo(doc, data, bd, -1, -1, bc);
  }
  // The left button goes down at (x, y) with `qualifier` held and the drag replays script.
  Bool Press(Real x, Real y, const hostctl::DragScript& script, LONG qualifier = 0) {
    hostctl::SetDragScript(&win, script);
    return tool.MouseInput(doc, data, bd, &win, hostctl::MakeMouseInput(x, y, BFM_INPUT_MOUSELEFT, qualifier));
  }
  // Hovers over p1 and drags from there.
  Bool DragFromP1(const hostctl::DragScript& script, LONG qualifier = 0) {
    Hover(ScreenX(100), ScreenY(0));
    return Press(ScreenX(100), ScreenY(0), script, qualifier);
  }
};

}  // namespace miskeltest
