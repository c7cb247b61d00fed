// plughost view: draws a scene into one view of the stand-in host and saves the view's image.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "c4d.h"
#include "c4d_view_document.h"
#include "hostctl.h"
#include "hostctl_raster.h"
#include "hostctl_view.h"
#include "session.h"

namespace plughost {
namespace {

// The sample scene: two cubes, one turned, so all three projections show depth; the turned one
// is selected so that tools have something to work on.
void BuildSampleScene(BaseDocument* doc) {
  // Each matrix both places and sizes a cube made by NewCube(1); the second is also turned about y
  // and x, so its faces are seen at an angle in every projection.
  const Matrix places[2] = {MatrixMove(Vector(-120, 0, 0)) * MatrixScale(Vector(80, 80, 80)),
                            MatrixMove(Vector(120, 20, 60)) * MatrixRotY(0.6f) * MatrixRotX(0.3f) * MatrixScale(Vector(60, 90, 60))};
  for (const Matrix& m : places) {
    PolygonObject* cube = NewCube(1);
    // A cube that fails to allocate is skipped, and the scene is drawn with whatever was inserted.
    if (!cube) continue;
    cube->SetMg(m);
    doc->InsertObject(cube, nullptr, nullptr);
    // SELECTION_NEW replaces the selection on each pass, so after the loop only the second, turned
    // cube stays selected.
    doc->SetSelection(cube, SELECTION_NEW);
  }
}

bool ParseCamera(const std::string& name, ViewCamera* cam) {
  // The three axis views share parallel projection; for "perspective" the result of
  // StandardPerspectiveCamera is returned as is.
  cam->projection = PROJECTION_PARALLEL;
  // Each axis camera looks at the origin from a distance of 1000.
  if (name == "front") cam->mg = FrontCameraMatrix(LVector(), 1000);
  else if (name == "top") cam->mg = TopCameraMatrix(LVector(), 1000);
  else if (name == "right") cam->mg = RightCameraMatrix(LVector(), 1000);
  else if (name == "perspective") return StandardPerspectiveCamera(cam);
  else return false;
  return true;
}

// "WxH" with both numbers whole.
bool ParseSize(const std::string& text, LONG* width, LONG* height) {
  // The text is split at the first 'x', so "640x480" gives 640 and 480; the range is checked later
  // in View.
  const size_t x = text.find('x');
  return x != std::string::npos && ParseLongArg(text.substr(0, x), width) &&
         ParseLongArg(text.substr(x + 1), height);
}

int View(const std::vector<std::string>& args, const Context& ctx) {
  if (args.empty()) {
    std::fprintf(stderr, "view needs an output file\n");
    return 2;
  }
  const std::string out = args[0];
  std::string camera = "perspective", plugins = ctx.defaultPluginDir, obj;
  LONG width = 640, height = 480, tool = 0;
  // Options are read left to right, and a repeated option overrides the earlier one; an option
  // that takes a value also consumes the next argument.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--camera" && hasValue) camera = args[++i];
    else if (a == "--tool" && hasValue && ParseLongArg(args[i + 1], &tool)) ++i;
    else if (a == "--plugins" && hasValue) plugins = args[++i];
    else if (a == "--obj" && hasValue) obj = args[++i];
    else if (a == "--size" && hasValue && ParseSize(args[i + 1], &width, &height)) ++i;
    else {
      std::fprintf(stderr, "view: unknown or incomplete option %s\n", Clip(a).c_str());
      return 2;
    }
  }
  ViewCamera cam;
  if (!ParseCamera(camera, &cam)) {
    std::fprintf(stderr, "view: unknown camera %s (front, top, right, perspective)\n", Clip(camera).c_str());
    return 2;
  }
  // Both sides must lie between 1 and 8192, so "0x480" or "9000x10" exits with code 2.
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "view: size must lie between 1x1 and 8192x8192\n");
    return 2;
  }
  if (!CheckOutput(out)) return 1;
  // Plug-ins load only when a tool is requested; a missing folder is passed over silently, and the
  // failure then surfaces at ActivateTool.
  if (tool && std::filesystem::is_directory(plugins)) hostctl::LoadPluginsIn(plugins);

  SessionDocument doc;
  if (!doc.Get()) return 1;
  BaseDraw* bd = nullptr;
  if (obj.empty()) {
    BuildSampleScene(doc.Get());
    ViewFrame frame;
    // The frame's right and bottom are inclusive pixel indices, so width 640 gives right = 639.
    frame.right = width - 1;
    frame.bottom = height - 1;
    bd = hostctl::AddView(doc.Get(), frame, &cam);
  } else {
    MeshPtr op = ReadMesh(obj);
    if (!op) return 1;
    // The document owns the mesh from here on.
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
  DrawViews(0x502, bd);
  hostctl::ViewImage img;
  RasterizeDrawing(*bd, img);
  const LONG res = SaveViewImage(img, Filename(out.c_str()));
  // The number of drawing calls is read before the tool is deactivated, and deactivation happens
  // before the save result is checked, so it runs on both paths.
  const size_t calls = hostctl::Recording(bd).size();
  hostctl::DeactivateTool();
  if (res != IMAGE_OK) {
    PrintError("view: cannot write " + out + " (error " + std::to_string(res) + ")");
    return 1;
  }
  std::printf("wrote %s (%dx%d, %s camera, %zu drawing calls)\n", out.c_str(), width, height, camera.c_str(), calls);
  return 0;
}

}  // namespace

// The null sample entry means view contributes nothing to the samples.
extern const Command kViewCommand = {
    "view", "<out.png> [--obj file] [--camera front|top|right|perspective] [--size WxH] [--tool id] [--plugins folder]",
    "draw the sample scene (two cubes) or the polygon object of an OBJ file (selected, the camera "
    "fitted to its bounds) into one view, with the given tool active, and save the view's image as a PNG",
    View, nullptr};

}  // namespace plughost
