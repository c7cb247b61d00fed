// plughost kelvane: drags a corner of the box manipulator tool on a sample scene the way a user
// would (a scripted mouse drag in a front view) and saves the view before and after the drag.
// Also the box-manipulator sample of plughost samples.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "c4d.h"
#include "c4d_view_document.h"
#include "commands.h"
#include "hostctl.h"
#include "hostctl_view.h"
#include "kelvaneids.h"
#include "outputs.h"
#include "plugins.h"
#include "reporting.h"
#include "scene.h"

namespace plughost {
namespace {


// The sample: a polygon cube of half size 60 at (-100, 0, 0) and a parametric cylinder
// (radius 50, height 200) at (100, 0, 0), both selected. Their box spans x -160..150,
// y -100..100, so its corner (+1, +1, -1) lies at world (150, 100) in a front view.
void BuildScene(BaseDocument* doc) {
  PolygonObject* cube = NewCube(60);
  if (cube) {
    cube->SetName("Cube");
    cube->SetMg(MatrixMove(Vector(-100, 0, 0)));
    doc->InsertObject(cube, nullptr, nullptr);
    doc->SetSelection(cube, SELECTION_ADD);
  }
  BaseObject* cylinder = BaseObject::Alloc(Ocylinder);
  if (cylinder) {
    cylinder->SetName("Cylinder");
    cylinder->SetMg(MatrixMove(Vector(100, 0, 0)));
    doc->InsertObject(cylinder, nullptr, cube);
    doc->SetSelection(cylinder, SELECTION_ADD);
  }
}

// Loads the tool from `plugins`, runs the drag (dx, dy pixels in `steps` equal steps) with the
// Scale sub-tool and writes the two images. Returns the exit code.
int RunDrag(const std::string& before, const std::string& after, const std::string& plugins, Real dx,
            Real dy, LONG steps) {
  if (!LoadDeliverable(plugins, "kelvane")) return 1;
  SessionDocument doc;
  if (!doc.Get()) return 1;
  BuildScene(doc.Get());
  ViewCamera cam;
  cam.mg = FrontCameraMatrix(LVector(), 1000);
  cam.projection = PROJECTION_PARALLEL;
  cam.zoom = 1;
  BaseDraw* bd = hostctl::AddView(doc.Get(), ViewFrame(), &cam);
  // The drag is a Scale drag: the tool starts from its default settings.
  hostctl::ResetToolSettings(ID_KELVANE);
  if (!hostctl::ActivateTool(doc.Get(), ID_KELVANE)) {
    std::fprintf(stderr, "kelvane: the box manipulator tool is not registered or did not start (plug-ins: %s)\n",
                 plugins.c_str());
    return 1;
  }
  const LONG subTool = hostctl::ToolSettings(ID_KELVANE)->GetLong(KELVANE_ACTIVE_TOOL);
  // As the host evaluates the scene before it redraws: the views draw the cylinder by the polygon
  // form the evaluation keeps for it, as it is before and after the drag.
  auto save = [&](const std::string& path) {
    return Evaluate(doc.Get(), "the scene") == EvalResult::kDone && SaveViewPng(bd, path);
  };
  int rc = save(before) ? 0 : 1;
  if (rc == 0 && subTool != SUBTOOL_SCALE) {
    std::fprintf(stderr, "kelvane: the tool did not start with its Scale sub-tool\n");
    rc = 1;
  }
  if (rc == 0) {
    hostctl::DragScript script;
    for (LONG i = 0; i < steps; ++i) script.steps.push_back({dx / Real(steps), dy / Real(steps), 0});
    // The box corner (+1, +1, -1) at world (150, 100), screen (319.5 + 150, 239.5 - 100).
    hostctl::SendMouse(bd, 469.5f, 139.5f, 1, 0, script);
    rc = save(after) ? 0 : 1;
  }
  if (rc == 0) {
    GeData radius, height;
    BaseObject* cylinder = doc->GetFirstObject() ? doc->GetFirstObject()->GetNext() : nullptr;
    if (cylinder) {
      cylinder->GetParameter(DescID(PRIM_CYLINDER_RADIUS), radius, 0);
      cylinder->GetParameter(DescID(PRIM_CYLINDER_HEIGHT), height, 0);
      Report("dragged the box corner by (%g, %g) pixels: cylinder radius %g, height %g", double(dx), double(dy),
             radius.GetLReal(), height.GetLReal());
    }
    Report("wrote %s and %s", before.c_str(), after.c_str());
  }
  hostctl::DeactivateTool();
  return rc;
}

int Kelvane(const Args& args, const Context& ctx) {
  const ArgValue* drag = args.Option("--drag");
  const Real dx = drag ? Real(drag->x) : 60, dy = drag ? Real(drag->y) : -40;
  const ArgValue* steps = args.Option("--steps");
  const std::string& outdir = args.positional[0].text;
  const std::filesystem::path dir(outdir);
  const std::string before = (dir / "kelvane_before.png").string(), after = (dir / "kelvane_after.png").string();
  if (!DistinctOutputs("kelvane", {{"<outdir>", before}, {"<outdir>", after}})) return 2;
  if (!MakeOutputFolder(outdir)) return 1;
  if (!CheckOutput(before) || !CheckOutput(after)) return 1;
  return RunDrag(before, after, args.Text("--plugins", ctx.defaultPluginDir), dx, dy, steps ? steps->Whole() : 3);
}

int KelvaneSample(const std::string& outdir, const Context& ctx) {
  const std::filesystem::path dir(outdir);
  return RunDrag((dir / "kelvane_before.png").string(), (dir / "kelvane_after.png").string(),
                 ctx.defaultPluginDir, 60, -40, 3);
}

}  // namespace

extern const Command kKelvaneCommand = {
    "kelvane",
    "drag a corner of the box manipulator tool's box (Scale) over a polygon cube and a parametric cylinder in a "
    "front view, in n equal steps, and save kelvane_before.png and kelvane_after.png into the folder",
    {Arg("outdir", ArgKind::kFolder, "the folder for the two images")},
    {Arg("--drag", ArgKind::kPair, "how far the corner is dragged, in pixels (default 60,-40)"),
     Arg("--steps", ArgKind::kWhole, "the drag's equal steps (default 3)").Within(1, 1000),
     Arg("--plugins", ArgKind::kFolder, "load the plug-in from this folder (default: the build's)")},
    {},
    Kelvane,
    {{"kelvane", {"kelvane"}, KelvaneSample}}};

}  // namespace plughost
