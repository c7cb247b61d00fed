// plughost view: draws a scene into one view of the stand-in host and saves the view's image.
#include <cstdio>
#include <filesystem>
#include <string>

#include "c4d.h"
#include "c4d_view_document.h"
#include "commands.h"
#include "hostctl.h"
#include "hostctl_view.h"
#include "outputs.h"
#include "reporting.h"
#include "scene.h"

namespace plughost {
namespace {

// The sample scene: two cubes, one turned, so all three projections show depth; the turned one
// is selected so that tools have something to work on.
void BuildSampleScene(BaseDocument* doc) {
  // NewCube(1) spans -1..1, so a scale of 80 makes the first cube 160 units wide around x = -120;
  // the second is turned about y by 0.6 and x by 0.3 before it is moved.
  const Matrix places[2] = {MatrixMove(Vector(-120, 0, 0)) * MatrixScale(Vector(80, 80, 80)),
                            MatrixMove(Vector(120, 20, 60)) * MatrixRotY(0.6f) * MatrixRotX(0.3f) * MatrixScale(Vector(60, 90, 60))};
  for (const Matrix& m : places) {
    // A cube that cannot be made is skipped, so the scene may hold fewer than two.
    PolygonObject* cube = NewCube(1);
    if (!cube) continue;
    cube->SetMg(m);
    doc->InsertObject(cube, nullptr, nullptr);
    // Each SELECTION_NEW replaces the selection, so only the last cube, the turned one, stays
    // selected.
    doc->SetSelection(cube, SELECTION_NEW);
  }
}

// Front, top and right look at the origin in parallel from 1000 units away; perspective takes the
// standard view's whole camera instead. False only for another name or when that camera cannot be
// read.
bool ParseCamera(const std::string& name, ViewCamera* cam) {
  cam->projection = PROJECTION_PARALLEL;
  if (name == "front") cam->mg = FrontCameraMatrix(LVector(), 1000);
  else if (name == "top") cam->mg = TopCameraMatrix(LVector(), 1000);
  else if (name == "right") cam->mg = RightCameraMatrix(LVector(), 1000);
  else if (name == "perspective") return StandardPerspectiveCamera(cam);
  else return false;
  return true;
}

int View(const Args& args, const Context& ctx) {
  const std::string out = args.positional[0].text;
  const std::string camera = args.Text("--camera", "perspective"), plugins = args.Text("--plugins", ctx.defaultPluginDir);
  const std::string obj = args.Text("--obj", "");
  const ArgValue* size = args.Option("--size");
  // --size is held to 1..8192 per side; without it the image is 640 × 480.
  const LONG width = size ? LONG(size->x) : 640, height = size ? LONG(size->y) : 480;
  // Zero stands for no tool.
  const LONG tool = args.Has("--tool") ? args.Option("--tool")->Whole() : 0;
  ViewCamera cam;
  // --camera takes only the four names, so a false here comes from the perspective camera's memory
  // shortage.
  if (!ParseCamera(camera, &cam)) {
    PrintOutOfMemory();
    return 1;
  }
  if (!CheckOutput(out)) return 1;
  // Plug-ins are loaded only for a tool, and a missing folder loads nothing silently; ActivateTool
  // below then reports the tool as not registered.
  if (tool && std::filesystem::is_directory(plugins)) hostctl::LoadPluginsIn(plugins);

  SessionDocument doc;
  if (!doc.Get()) return 1;
  BaseDraw* bd = nullptr;
  if (obj.empty()) {
    BuildSampleScene(doc.Get());
    ViewFrame frame;
    // The frame's right and bottom are inclusive: 640 pixels wide gives right = 639.
    frame.right = width - 1;
    frame.bottom = height - 1;
    // The sample scene keeps ParseCamera's unfitted camera; only a mesh from --obj gets a fitted
    // one.
    bd = hostctl::AddView(doc.Get(), frame, &cam);
  } else {
    MeshPtr op = ReadMesh(obj);
    if (!op) return 1;
    PolygonObject* mesh = op.release();
    doc->InsertObject(mesh, nullptr, nullptr);
    doc->SetSelection(mesh, SELECTION_NEW);
    // A mesh from a file may have any size: the camera looks at it from its side, fitted.
    bd = FittedView(doc.Get(), mesh, camera, width, height);
  }
  if (!bd) return 1;
  if (tool && !hostctl::ActivateTool(doc.Get(), tool)) {
    std::fprintf(stderr, "view: tool %d is not registered or did not start\n", tool);
    return 1;
  }
  const bool saved = SaveViewPng(bd, out);
  // The drawing calls are counted before the tool is deactivated, which runs even when saving
  // failed.
  const size_t calls = hostctl::Recording(bd).size();
  hostctl::DeactivateTool();
  if (!saved) return 1;
  Report("wrote %s (%dx%d, %s camera, %zu drawing calls)", out.c_str(), width, height, camera.c_str(), calls);
  return 0;
}

}  // namespace

extern const Command kViewCommand = {
    "view",
    "draw the sample scene (two cubes) or the polygon object of an OBJ file (selected, the camera fitted to its "
    "bounds) into one view, with the given tool active, and save the view's image as a PNG",
    {Arg("out.png", ArgKind::kFile, "where the image goes")},
    {Arg("--obj", ArgKind::kFile, "draw this mesh instead of the sample scene"),
     Arg("--camera", ArgKind::kChoice, "the view (default perspective)").Choices("front|top|right|perspective"),
     Arg("--size", ArgKind::kSize, "the image size (default 640x480)").Within(1, 8192),
     Arg("--tool", ArgKind::kWhole, "activate the tool of this plug-in id"),
     Arg("--plugins", ArgKind::kFolder, "load the tool's plug-in from this folder (default: the build's)")},
    {},
    View,
    {}};

}  // namespace plughost
