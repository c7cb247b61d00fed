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
#include "hostctl.h"
#include "hostctl_raster.h"
#include "hostctl_view.h"
#include "session.h"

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
};

// "x,y" as two finite numbers.
bool ParsePair(const std::string& text, Real* x, Real* y) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  return ParseRealArg(text.substr(0, comma), x) && ParseRealArg(text.substr(comma + 1), y);
}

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
  BaseDraw* bd = ShowMeshForEditing(doc.Get(), op, run.camera);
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
    const LONG res = hostctl::SaveViewImage(image, Filename(run.png.c_str()));
    if (res != IMAGE_OK) {
      PrintError("belmory: cannot write " + run.png + " (error " + std::to_string(res) + ")");
      return 1;
    }
  }
  const std::vector<std::string> status = hostctl::StatusHistory();
  std::printf("%s\n", status.empty() ? "nothing applied" : status.back().c_str());
  return WriteMovedMesh(before, op, outObj) ? 0 : 1;
}

int Belmory(const std::vector<std::string>& args, const Context& ctx) {
  if (args.size() < 3) {
    std::fprintf(stderr, "belmory needs a tool (shear, scale, rotate, edgerotate), an input and an output OBJ\n");
    return 2;
  }
  DragRun run;
  for (const ToolName& t : kToolNames)
    if (args[0] == t.name) run.tool = t.id;
  if (!run.tool) {
    std::fprintf(stderr, "belmory: unknown tool %s (shear, scale, rotate, edgerotate)\n", Quote(args[0]).c_str());
    return 2;
  }
  std::string plugins = ctx.defaultPluginDir;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--shift") {
      run.shift = true;
    } else if (a == "--png" && hasValue) {
      run.png = args[++i];
    } else if (a == "--plugins" && hasValue) {
      plugins = args[++i];
    } else if (a == "--camera" && hasValue && (args[i + 1] == "front" || args[i + 1] == "top" || args[i + 1] == "right")) {
      run.camera = args[++i];
    } else if (a == "--press" && hasValue && ParsePair(args[i + 1], &run.pressX, &run.pressY)) {
      run.pressGiven = true;
      ++i;
    } else if (a == "--drag" && hasValue && ParsePair(args[i + 1], &run.dx, &run.dy)) {
      ++i;
    } else {
      std::fprintf(stderr, "belmory: unknown or incomplete option %s\n", Quote(a).c_str());
      return 2;
    }
  }
  if (!CheckOutput(args[2]) || (!run.png.empty() && !CheckOutput(run.png))) return 1;
  MeshPtr mesh = ReadMesh(args[1]);
  if (!mesh) return 1;
  return RunDrag(std::move(mesh), run, args[2], plugins);
}

// A door of 200 by 150 units facing the front view, turned about its lower edge by 30 degrees:
// the drag of 800 pixels (0.53 radians) snaps to two steps of 15 degrees with Shift held.
int BelmorySample(const std::string& outdir, const Context& ctx) {
  MeshPtr door(PolygonObject::Alloc(4, 1));
  if (!door) {
    std::fprintf(stderr, "out of memory\n");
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
    "<shear|scale|rotate|edgerotate> <in.obj> <out.obj> [--png out.png] [--camera front|top|right] "
    "[--press x,y] [--drag dx,dy] [--shift] [--plugins folder]",
    "drag a pivot or edge tool over the mesh (selected, point mode) in a parallel view fitted to it: "
    "pressed at the view's centre (edge rotate: the middle of polygon 0's first side), the drag "
    "(default 300,-150) replayed as ten steps and a rest step; save the view as drawn at the rest "
    "step, write the mesh and print the last status text",
    Belmory, BelmorySample, "belmory"};

}  // namespace plughost
