// plughost miskel: welds one point of an OBJ mesh onto another with the point-welding tool, the
// way a user would: the cursor over the first point, a drag onto the second in a parallel view
// fitted to the mesh. Also the point-welding sample of plughost samples.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "c4d.h"
#include "commands.h"
#include "hostctl.h"
#include "hostctl_view.h"
#include "miskelids.h"
#include "outputs.h"
#include "plugins.h"
#include "reporting.h"
#include "scene.h"

namespace plughost {
namespace {

// The drag from one point to the other takes this many equal steps.
constexpr LONG kDragSteps = 4;
// The tool's default pick radius (setting 1001), in pixels.
constexpr LONG kPickRadius = 10;

struct WeldJob {
  std::string in, out;  // in empty: the sample's grid
  LONG from = -1, to = -1;
  bool ctrl = false;
  std::string camera = "front";
  LONG width = 640, height = 480;       // the view's size
  std::string pngDir;                   // empty: no images
  std::string hoverPng = "miskel_hover.png";
  std::string plugins;
};

// The sample's mesh: 2 × 2 quads of 100 units in the x-y plane; point 4 is the centre.
PolygonObject* NewGrid() {
  PolygonObject* op = PolygonObject::Alloc(9, 4);
  if (!op) return nullptr;
  for (LONG i = 0; i < 9; ++i) op->GetPointW()[i] = Vector(Real(100 * (i % 3)), Real(100 * (i / 3)), 0);
  for (LONG v = 0; v < 2; ++v)
    for (LONG u = 0; u < 2; ++u) {
      const LONG a = v * 3 + u;
      op->GetPolygonW()[v * 2 + u] = CPolygon(a, a + 1, a + 4, a + 3);
    }
  return op;
}

// Screen position of point i of op in bd.
Vector ScreenOf(BaseDraw* bd, PolygonObject* op, LONG i) { return bd->WS(op->GetMg() * op->GetPointR()[i]); }

// The point the tool will pick at point i's screen position: the host's picking with the tool's
// default settings (only visible points, radius 10), prepared in vs. -1 for none.
LONG PickedAt(ViewportSelect* vs, BaseDraw* bd, PolygonObject* op, LONG i) {
  const Vector s = ScreenOf(bd, op, i);
  const ViewportPixel* hit = vs->GetNearestPoint(op, LONG(s.x), LONG(s.y), kPickRadius);
  return hit ? hit->i : -1;
}

// Prints why point i cannot be picked in bd, where `found` is picked at its pixel instead.
void CannotPick(BaseDraw* bd, PolygonObject* op, LONG i, LONG found) {
  const Vector s = ScreenOf(bd, op, i);
  AtomArray* objects = AtomArray::Alloc();
  hostctl::Occluder hider;
  if (objects) {
    objects->Append(op);
    hider = hostctl::HidingPolygon(bd, objects, op, i);
    AtomArray::Free(objects);
  }
  std::string why;
  if (found >= 0) {
    why = "point " + std::to_string(found) + " is picked there";
    if (hider.polygon >= 0) why += ", and polygon " + std::to_string(hider.polygon) + " hides it";
  } else {
    why = hider.polygon >= 0 ? "it is hidden behind polygon " + std::to_string(hider.polygon) : "it is outside the view";
  }
  std::fprintf(stderr, "miskel: point %d cannot be picked at (%.1f, %.1f): %s\n", i, double(s.x), double(s.y), why.c_str());
}

// Makes both points pickable in bd's parallel view: each the one the tool picks at its own pixel.
// While another point is picked at one of them, the view zooms in (twice as close each time) on
// the middle between the two, as far as keeps both inside the frame less a margin of a tenth of
// its smaller side. False after printing which point blocks which, in the last view tried.
bool ZoomUntilPickable(BaseDraw* bd, PolygonObject* op, LONG a, LONG b) {
  AtomArray* objects = AtomArray::Alloc();
  ViewportSelect* vs = ViewportSelect::Alloc();
  const auto cleanUp = [&] {
    AtomArray::Free(objects);
    ViewportSelect::Free(vs);
  };
  if (!objects || !vs) {
    cleanUp();
    PrintOutOfMemory();
    return false;
  }
  objects->Append(op);
  const ViewFrame& f = bd->GetViewFrame();
  const LReal margin = std::min(f.Width(), f.Height()) / 10.0;
  // The camera keeps its zoom at Real precision: the closest view is tried once, not compared.
  bool closest = false;
  for (;;) {
    if (!vs->Init(f.Width(), f.Height(), bd, objects, VIEWPORTSELECT_POINTS, TRUE, 0)) {
      cleanUp();
      PrintOutOfMemory();
      return false;
    }
    LONG blocked = -1, found = -1;
    for (LONG i : {a, b}) {
      found = PickedAt(vs, bd, op, i);
      if (found != i) {
        blocked = i;
        break;
      }
    }
    if (blocked < 0) break;
    // Closer views help only while the point picked instead lies elsewhere on the screen; a
    // hidden point stays hidden.
    ViewCamera cam = bd->GetEditorViewCamera();
    const LVector pa = LVector(op->GetMg() * op->GetPointR()[a]), pb = LVector(op->GetMg() * op->GetPointR()[b]);
    const LReal across = std::fabs((pb - pa) * cam.mg.v1), up = std::fabs((pb - pa) * cam.mg.v2);
    LReal most = HUGE_VAL;
    if (across > 0) most = std::min(most, (f.Width() - 1 - 2 * margin) / across);
    if (up > 0) most = std::min(most, (f.Height() - 1 - 2 * margin) / up);
    const Vector sf = found >= 0 ? ScreenOf(bd, op, found) : Vector(), sb = ScreenOf(bd, op, blocked);
    const bool apart = found >= 0 && (sf.x != sb.x || sf.y != sb.y);
    if (!apart || closest || !std::isfinite(most) || !(cam.zoom < most)) {
      CannotPick(bd, op, blocked, found);
      cleanUp();
      return false;
    }
    closest = cam.zoom * 2 >= most;
    cam.zoom = std::min(cam.zoom * 2, most);
    const LVector middle = (pa + pb) * 0.5;
    cam.mg.off = middle - cam.mg.v3 * ((middle - cam.mg.off) * cam.mg.v3);
    hostctl::SetEditorCamera(bd, cam);
  }
  cleanUp();
  return true;
}

// Runs the weld; returns the exit code.
int RunWeld(const WeldJob& job) {
  MeshPtr mesh(job.in.empty() ? NewGrid() : ReadMesh(job.in).release());
  if (!mesh) {
    if (job.in.empty()) PrintOutOfMemory();
    return 1;
  }
  const LONG n = mesh->GetPointCount();
  if (job.from >= n || job.to >= n) {
    std::fprintf(stderr, "miskel: point %d does not exist (the mesh has %d points)\n", job.from >= n ? job.from : job.to,
                 n);
    return 2;
  }
  if (!LoadDeliverable(job.plugins, "miskel")) return 1;
  SessionDocument doc;
  if (!doc.Get()) return 1;
  PolygonObject* op = mesh.release();
  BaseDraw* bd = ShowMeshForEditing(doc.Get(), op, job.camera, job.width, job.height);
  if (!bd) return 1;
  // The camera keeps its zoom as a Real: a mesh whose fitted zoom passes that range would have no
  // screen positions at all.
  if (!std::isfinite(bd->GetEditorViewCamera().zoom)) {
    const Vector rad = op->GetRad();
    std::fprintf(stderr, "miskel: %s is %.3g units across, too small for a view to show\n", job.in.c_str(),
                 2.0 * double(std::max({rad.x, rad.y, rad.z})));
    return 1;
  }
  if (!ZoomUntilPickable(bd, op, job.from, job.to)) return 1;
  hostctl::ResetToolSettings(ID_MISKEL);
  if (!hostctl::ActivateTool(doc.Get(), ID_MISKEL)) {
    std::fprintf(stderr, "miskel: the point-welding tool is not registered or did not start\n");
    return 1;
  }
  const std::filesystem::path dir(job.pngDir);
  const Vector from = ScreenOf(bd, op, job.from), to = ScreenOf(bd, op, job.to);
  int rc = 0;
  hostctl::MoveCursor(bd, from.x, from.y);
  if (!job.pngDir.empty() && !SaveViewPng(bd, (dir / job.hoverPng).string())) rc = 1;
  if (rc == 0) {
    hostctl::DragScript drag;
    for (LONG k = 0; k < kDragSteps; ++k)
      drag.steps.push_back({(to.x - from.x) / kDragSteps, (to.y - from.y) / kDragSteps,
                            job.ctrl && k == kDragSteps - 1 ? LONG(QUALIFIER_CTRL) : 0});
    hostctl::SendMouse(bd, from.x, from.y, BFM_INPUT_MOUSELEFT, 0, drag);
    if (op->GetPointCount() != n - 1) {
      std::fprintf(stderr, "miskel: the tool did not weld point %d onto %d\n", job.from, job.to);
      rc = 1;
    }
  }
  if (rc == 0 && !job.pngDir.empty() && !SaveViewPng(bd, (dir / "miskel_after.png").string())) rc = 1;
  if (rc == 0 && !WriteMesh(op, job.out)) rc = 1;
  if (rc == 0) {
    Report("welded point %d onto %d: %d points, %d polygons; wrote %s", job.from, job.to, op->GetPointCount(),
           FileFaceCount(op), job.out.c_str());
    if (!job.pngDir.empty())
      Report("wrote %s and %s", (dir / job.hoverPng).c_str(), (dir / "miskel_after.png").c_str());
  }
  hostctl::DeactivateTool();
  return rc;
}

int Miskel(const Args& args, const Context& ctx) {
  WeldJob job;
  job.in = args.positional[0].text;
  job.out = args.positional[1].text;
  job.from = args.positional[2].Whole();
  job.to = args.positional[3].Whole();
  job.plugins = ctx.defaultPluginDir;
  job.ctrl = args.Has("--ctrl");
  job.camera = args.Text("--camera", job.camera);
  job.pngDir = args.Text("--png", "");
  if (const ArgValue* size = args.Option("--size")) {
    job.width = size->Whole();
    job.height = LONG(size->y);
  }
  if (job.from == job.to) {
    std::fprintf(stderr, "miskel: a point cannot be welded onto itself\n");
    return 2;
  }
  const std::filesystem::path dir(job.pngDir);
  if (!job.pngDir.empty() &&
      !DistinctOutputs("miskel", {{"<out.obj>", job.out},
                                  {"--png", (dir / job.hoverPng).string()},
                                  {"--png", (dir / "miskel_after.png").string()}}))
    return 2;
  if (!CheckOutput(job.out)) return 1;
  if (!job.pngDir.empty()) {
    if (!MakeOutputFolder(job.pngDir) || !CheckOutput((dir / job.hoverPng).string()) ||
        !CheckOutput((dir / "miskel_after.png").string()))
      return 1;
  }
  return RunWeld(job);
}

// The centre of the 2 × 2 grid welded onto its corner point 0 with Ctrl: it moves halfway.
int MiskelSample(const std::string& outdir, const Context& ctx) {
  WeldJob job;
  job.out = (std::filesystem::path(outdir) / "miskel_after.obj").string();
  job.from = 4;
  job.to = 0;
  job.ctrl = true;
  job.pngDir = outdir;
  job.hoverPng = "miskel_before.png";
  job.plugins = ctx.defaultPluginDir;
  return RunWeld(job);
}

}  // namespace

extern const Command kMiskelCommand = {
    "miskel",
    "weld point <from> of the mesh onto point <to> with the point-welding tool: the cursor over <from> and a drag "
    "onto <to> in a parallel view fitted to the mesh and zoomed in on the two points until each is the one picked "
    "at its pixel (Ctrl on the last step moves the survivor halfway)",
    {Arg("in.obj", ArgKind::kFile, "the mesh"), Arg("out.obj", ArgKind::kFile, "where the result goes"),
     Arg("from", ArgKind::kWhole, "the point that goes").Within(0, HUGE_VAL),
     Arg("to", ArgKind::kWhole, "the point it is welded onto").Within(0, HUGE_VAL)},
    {Arg("--ctrl", ArgKind::kFlag, "hold Ctrl on the last step"),
     Arg("--camera", ArgKind::kChoice, "the parallel view (default front)").Choices("front|top|right"),
     Arg("--size", ArgKind::kSize, "the view's size in pixels (default 640x480)").Within(1, 8192),
     Arg("--png", ArgKind::kFolder, "save miskel_hover.png and miskel_after.png into this folder")},
    {},
    Miskel,
    {{"miskel", {"miskel"}, MiskelSample}}};

}  // namespace plughost
