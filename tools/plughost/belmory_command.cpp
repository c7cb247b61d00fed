// plughost belmory: one drag of a pivot or edge tool over an OBJ mesh, as a user would make it in
// a parallel view fitted to the mesh, with the view saved as drawn at the drag's resting step
// (the pivot frame shown). Also the edge-rotate sample of plughost samples.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "belmoryids.h"
#include "c4d.h"
#include "c4d_view_document.h"
#include "commands.h"
#include "hostctl.h"
#include "hostctl_raster.h"
#include "hostctl_view.h"
#include "outputs.h"
#include "plugins.h"
#include "reporting.h"
#include "scene.h"

namespace plughost {
namespace {

struct ToolName {
  const char* name;
  LONG id;
};
const ToolName kToolNames[] = {
    {"shear", ID_SHEARTOOL}, {"scale", ID_PIVOTSCALETOOL}, {"rotate", ID_PIVOTROTATETOOL}, {"edgerotate", ID_ROTATEEDGETOOL}};

struct DragRun {
  LONG tool = 0;
  std::string png;        // "" for none
  std::string camera = "front";
  bool pressGiven = false;
  Real pressX = 0, pressY = 0;
  Real dx = 300, dy = -150;
  bool shift = false;
  LONG width = 640, height = 480;  // the view's size
};

// The screen point of the press: the one given, the middle of polygon 0's first side for edge
// rotate, else the view's centre.
void PressPoint(const DragRun& run, BaseDraw* bd, const PolygonObject* op, Real* x, Real* y) {
  if (run.pressGiven) {
    *x = run.pressX;
    *y = run.pressY;
    return;
  }
  LONG l = 0, t = 0, r = 0, b = 0;
  bd->GetFrame(&l, &t, &r, &b);
  *x = Real(l + r) / 2;
  *y = Real(t + b) / 2;
  const CPolygon* polys = op->GetPolygonR();
  const LONG pcnt = op->GetPointCount();
  if (run.tool != ID_ROTATEEDGETOOL || op->GetPolygonCount() == 0) return;
  const CPolygon& p = polys[0];
  if (p.a < 0 || p.b < 0 || p.a >= pcnt || p.b >= pcnt) return;
  const Vector mid = (op->GetPointR()[p.a] + op->GetPointR()[p.b]) * 0.5f;
  const Vector s = bd->WS(op->GetMg() * mid);
  *x = s.x;
  *y = s.y;
}

// Runs the drag on the mesh and writes the results; returns the exit code.
int RunDrag(MeshPtr mesh, const DragRun& run, const std::string& outObj, const std::string& plugins) {
  if (!LoadDeliverable(plugins, "belmory")) return 1;
  SessionDocument doc;
  if (!doc.Get()) return 1;
  PolygonObject* op = mesh.release();
  BaseDraw* bd = ShowMeshForEditing(doc.Get(), op, run.camera, run.width, run.height);
  if (!bd) return 1;
  const std::vector<Vector> before(op->GetPointR(), op->GetPointR() + op->GetPointCount());

  // The tool draws its frame only while the drag runs: the image is taken from the last pass
  // that showed it, the one at the resting step once the amount is applied.
  hostctl::ViewImage image;
  bool drawn = false;
  hostctl::SetDrawObserver([&](BaseDraw* v, LONG) {
    if (v != bd) return;
    for (const DrawCall& c : hostctl::Recording(v)) {
      if (c.kind != DRAWCALL_LINE3D) continue;
      hostctl::RasterizeDrawing(*v, image);
      drawn = true;
      return;
    }
  });
  hostctl::ResetToolSettings(run.tool);
  if (!hostctl::ActivateTool(doc.Get(), run.tool)) {
    hostctl::SetDrawObserver(nullptr);
    std::fprintf(stderr, "belmory: the tool did not start\n");
    return 1;
  }
  Real x = 0, y = 0;
  PressPoint(run, bd, op, &x, &y);
  const LONG qualifier = run.shift ? QUALIFIER_SHIFT : 0;
  hostctl::DragScript script;
  for (int i = 0; i < 10; ++i) script.steps.push_back({run.dx / 10, run.dy / 10, qualifier});
  script.steps.push_back({0, 0, qualifier});
  hostctl::ClearStatus();
  const Bool started = hostctl::SendMouse(bd, x, y, BFM_INPUT_MOUSELEFT, 0, script);
  hostctl::DeactivateTool();
  hostctl::SetDrawObserver(nullptr);
  if (!started) {
    std::fprintf(stderr, "belmory: the drag did not start (out of memory)\n");
    return 1;
  }
  if (!run.png.empty()) {
    if (!drawn) hostctl::RasterizeDrawing(*bd, image);
    if (!HostWrite([&] { return hostctl::SaveViewImage(image, Filename(run.png.c_str())) == IMAGE_OK; }, run.png))
      return 1;
  }
  const std::vector<std::string> status = hostctl::StatusHistory();
  Report("%s", status.empty() ? "nothing applied" : Utf8(status.back()).c_str());
  if (!WriteMovedMesh(before, op, outObj)) return 1;
  if (!run.png.empty()) Report("wrote %s", run.png.c_str());
  return 0;
}

int Belmory(const Args& args, const Context& ctx) {
  DragRun run;
  for (const ToolName& t : kToolNames)
    if (args.positional[0].text == t.name) run.tool = t.id;
  run.shift = args.Has("--shift");
  run.png = args.Text("--png", "");
  run.camera = args.Text("--camera", run.camera);
  if (const ArgValue* press = args.Option("--press")) {
    run.pressGiven = true;
    run.pressX = Real(press->x);
    run.pressY = Real(press->y);
  }
  if (const ArgValue* drag = args.Option("--drag")) {
    run.dx = Real(drag->x);
    run.dy = Real(drag->y);
  }
  if (const ArgValue* size = args.Option("--size")) {
    run.width = size->Whole();
    run.height = LONG(size->y);
  }
  if (!DistinctOutputs("belmory", {{"<out.obj>", args.positional[2].text}, {"--png", run.png}})) return 2;
  if (!CheckOutput(args.positional[2].text) || (!run.png.empty() && !CheckOutput(run.png))) return 1;
  MeshPtr mesh = ReadMesh(args.positional[1].text);
  if (!mesh) return 1;
  return RunDrag(std::move(mesh), run, args.positional[2].text, args.Text("--plugins", ctx.defaultPluginDir));
}

// A door of 200 by 150 units facing the front view, turned about its lower edge by 30 degrees:
// the drag of 800 pixels (0.53 radians) snaps to two steps of 15 degrees with Shift held.
int BelmorySample(const std::string& outdir, const Context& ctx) {
  MeshPtr door(PolygonObject::Alloc(4, 1));
  if (!door) {
    PrintOutOfMemory();
    return 1;
  }
  door->SetName("Hinge");
  const Vector corners[4] = {{-100, -75, 0}, {100, -75, 0}, {100, 75, 0}, {-100, 75, 0}};
  for (LONG i = 0; i < 4; ++i) door->GetPointW()[i] = corners[i];
  door->GetPolygonW()[0] = CPolygon(0, 1, 2, 3);
  DragRun run;
  run.tool = ID_ROTATEEDGETOOL;
  run.dx = 800;
  run.dy = 0;
  run.shift = true;
  const std::filesystem::path dir(outdir);
  run.png = (dir / "belmory_edgerotate.png").string();
  return RunDrag(std::move(door), run, (dir / "belmory_edgerotate.obj").string(), ctx.defaultPluginDir);
}

}  // namespace

extern const Command kBelmoryCommand = {
    "belmory",
    "drag a pivot or edge tool over the mesh (selected, point mode) in a parallel view fitted to it: pressed at the "
    "view's centre (edge rotate: the middle of polygon 0's first side), the drag replayed as ten steps and a rest "
    "step; save the view as drawn at the rest step, write the mesh and print the last status text",
    {Arg("shear|scale|rotate|edgerotate", ArgKind::kChoice, "the tool").Choices("shear|scale|rotate|edgerotate"),
     Arg("in.obj", ArgKind::kFile, "the mesh"), Arg("out.obj", ArgKind::kFile, "where the result goes")},
    {Arg("--png", ArgKind::kFile, "save the view as drawn at the rest step"),
     Arg("--camera", ArgKind::kChoice, "the parallel view (default front)").Choices("front|top|right"),
     Arg("--size", ArgKind::kSize, "the view's size in pixels (default 640x480)").Within(1, 8192),
     Arg("--press", ArgKind::kPair, "where the mouse is pressed, in pixels"),
     Arg("--drag", ArgKind::kPair, "how far it is dragged, in pixels (default 300,-150)"),
     Arg("--shift", ArgKind::kFlag, "hold Shift (snapping) throughout"),
     Arg("--plugins", ArgKind::kFolder, "load the plug-in from this folder (default: the build's)")},
    {},
    Belmory,
    {{"belmory-edgerotate", {"belmory"}, BelmorySample}}};

}  // namespace plughost
