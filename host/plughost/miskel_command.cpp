// plughost miskel: welds one point of an OBJ mesh onto another with the point-welding tool, the
// way a user would: the cursor over the first point, a drag onto the second in a parallel view
// fitted to the mesh. Also the point-welding sample of plughost samples.
#include <cstdio>
#include <filesystem>
#include <string>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_view.h"
#include "miskelids.h"
#include "session.h"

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

// What the tool will pick at point i's screen position: the host's picking with the tool's
// default settings (only visible points, radius 10). False after printing why when that is not
// point i.
bool Pickable(BaseDraw* bd, PolygonObject* op, LONG i) {
  AtomArray* objects = AtomArray::Alloc();
  ViewportSelect* vs = ViewportSelect::Alloc();
  bool ok = false;
  LONG found = -1;
  const Vector s = ScreenOf(bd, op, i);
  if (objects && vs) {
    objects->Append(op);
    const ViewFrame& f = bd->GetViewFrame();
    if (vs->Init(f.Width(), f.Height(), bd, objects, VIEWPORTSELECT_POINTS, TRUE, 0)) {
      const ViewportPixel* hit = vs->GetNearestPoint(op, LONG(s.x), LONG(s.y), kPickRadius);
      found = hit ? hit->i : -1;
      ok = found == i;
    }
  } else {
    std::fprintf(stderr, "out of memory\n");
  }
  if (objects && vs && !ok) {
    if (found < 0)
      std::fprintf(stderr, "miskel: point %d cannot be picked at (%.1f, %.1f): it is hidden or outside the view\n", i,
                   double(s.x), double(s.y));
    else
      std::fprintf(stderr, "miskel: point %d cannot be picked at (%.1f, %.1f): point %d is picked there\n", i,
                   double(s.x), double(s.y), found);
  }
  AtomArray::Free(objects);
  ViewportSelect::Free(vs);
  return ok;
}

// Runs the weld; returns the exit code.
int RunWeld(const WeldJob& job) {
  MeshPtr mesh(job.in.empty() ? NewGrid() : ReadMesh(job.in).release());
  if (!mesh) {
    if (job.in.empty()) std::fprintf(stderr, "out of memory\n");
    return 1;
  }
  const LONG n = mesh->GetPointCount();
  if (job.from >= n || job.to >= n) {
    std::fprintf(stderr, "miskel: point %d does not exist (the mesh has %d points)\n", job.from >= n ? job.from : job.to,
                 n);
    return 2;
  }
  if (!FindPluginRecord(ID_MISKEL) && !LoadDeliverable(job.plugins, "miskel")) return 1;
  SessionDocument doc;
  if (!doc.Get()) return 1;
  PolygonObject* op = mesh.release();
  BaseDraw* bd = ShowMeshForEditing(doc.Get(), op, job.camera);
  if (!bd) return 1;
  if (!Pickable(bd, op, job.from) || !Pickable(bd, op, job.to)) return 1;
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
           op->GetPolygonCount(), job.out.c_str());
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
  if (job.from == job.to) {
    std::fprintf(stderr, "miskel: a point cannot be welded onto itself\n");
    return 2;
  }
  if (!CheckOutput(job.out)) return 1;
  if (!job.pngDir.empty()) {
    const std::filesystem::path dir(job.pngDir);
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
    "onto <to> in a parallel view fitted to the mesh (Ctrl on the last step moves the survivor halfway)",
    {Arg("in.obj", ArgKind::kFile, "the mesh"), Arg("out.obj", ArgKind::kFile, "where the result goes"),
     Arg("from", ArgKind::kWhole, "the point that goes").Within(0, HUGE_VAL),
     Arg("to", ArgKind::kWhole, "the point it is welded onto").Within(0, HUGE_VAL)},
    {Arg("--ctrl", ArgKind::kFlag, "hold Ctrl on the last step"),
     Arg("--camera", ArgKind::kChoice, "the parallel view (default front)").Choices("front|top|right"),
     Arg("--png", ArgKind::kFolder, "save miskel_hover.png and miskel_after.png into this folder")},
    {},
    Miskel,
    {{"miskel", {"miskel"}, MiskelSample}}};

}  // namespace plughost
