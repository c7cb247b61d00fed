// plughost varnix: copies one OBJ mesh with the varnix plug-in's Copy command and pastes it into
// another with Paste (or Paste Selected), the way a user would, and writes the result. Also the
// clipboard sample of plughost samples.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_dialog.h"
#include "hostctl_scene.h"
#include "session.h"
#include "varnixids.h"

namespace plughost {
namespace {

// "x,y,z" of three finite numbers and nothing else.
bool ParsePlace(const std::string& text, Vector* out) {
  float x = 0, y = 0, z = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%f,%f,%f%n", &x, &y, &z, &used) != 3 || size_t(used) != text.size()) return false;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  *out = Vector(x, y, z);
  return true;
}

// Places source and target (given away) into a new document, copies the source, pastes into the
// target and writes the target to out. Answers the exit code.
int CopyAndPaste(MeshPtr source, MeshPtr target, const Vector& sourceAt, const Vector& targetAt, bool selected,
                 const std::string& out, const Context& ctx) {
  if (!LoadDeliverable(ctx.defaultPluginDir, "varnix")) return 1;
  SessionDocument doc;
  if (!doc.Get()) return 1;
  PolygonObject* s = source.release();
  PolygonObject* t = target.release();
  doc->InsertObject(s, nullptr, nullptr);
  doc->InsertObject(t, nullptr, nullptr);
  s->SetMl(MatrixMove(sourceAt));
  t->SetMl(MatrixMove(targetAt));
  const LONG points = t->GetPointCount(), polygons = t->GetPolygonCount();
  doc->SetActiveObject(s);
  if (!hostctl::PickCommand(ID_VARNIX_COPY, doc.Get())) {
    std::fprintf(stderr, "the copy command failed\n");
    return 1;
  }
  doc->SetActiveObject(t);
  if (!hostctl::PickCommand(selected ? ID_VARNIX_PASTESELECTED : ID_VARNIX_PASTE, doc.Get())) {
    std::fprintf(stderr, "the paste command failed\n");
    return 1;
  }
  if (!WriteMesh(t, out)) return 1;
  std::printf("pasted %d points, %d polygons into %s\n", int(t->GetPointCount() - points),
              int(t->GetPolygonCount() - polygons), t->GetName().std().c_str());
  return 0;
}

int Varnix(const std::vector<std::string>& args, const Context& ctx) {
  if (args.size() < 3) {
    std::fprintf(stderr, "varnix takes <source.obj> <target.obj> <out.obj> [--selected] [--source-at x,y,z] "
                         "[--target-at x,y,z]\n");
    return 2;
  }
  bool selected = false;
  Vector sourceAt, targetAt;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--selected") selected = true;
    else if (a == "--source-at" && hasValue && ParsePlace(args[i + 1], &sourceAt)) ++i;
    else if (a == "--target-at" && hasValue && ParsePlace(args[i + 1], &targetAt)) ++i;
    else {
      std::fprintf(stderr, "varnix: unknown or incomplete option %s\n", Quote(a).c_str());
      return 2;
    }
  }
  if (!CheckOutput(args[2])) return 1;
  MeshPtr source = ReadMesh(args[0]);
  if (!source) return 1;
  MeshPtr target = ReadMesh(args[1]);
  if (!target) return 1;
  return CopyAndPaste(std::move(source), std::move(target), sourceAt, targetAt, selected, args[2], ctx);
}

// The clipboard sample: a strip of a pentagon and a quad pasted into a cube moved away from it;
// writes varnix_paste.obj into outdir.
int VarnixSample(const std::string& outdir, const Context& ctx) {
  std::string error;
  MeshPtr strip(hostctl::ReadObjText("o Strip\nv 0 0 0\nv 40 0 0\nv 60 40 0\nv 20 60 0\nv -20 40 0\nv 80 0 0\n"
                                     "v 80 40 0\nf 1 2 3 4 5\nf 2 6 7 3\n",
                                     "strip", &error));
  MeshPtr cube(NewCube(50));
  if (!strip || !cube) {
    std::fprintf(stderr, "out of memory\n");
    return 1;
  }
  cube->SetName("Cube");
  const std::string out = (std::filesystem::path(outdir) / "varnix_paste.obj").string();
  const int rc = CopyAndPaste(std::move(strip), std::move(cube), Vector(0, 100, 0), Vector(0, 20, 0), false, out, ctx);
  if (rc == 0) std::printf("clipboard sample: %s\n", out.c_str());
  return rc;
}

}  // namespace

extern const Command kVarnixCommand = {
    "varnix", "<source.obj> <target.obj> <out.obj> [--selected] [--source-at x,y,z] [--target-at x,y,z]",
    "copy the source mesh with the varnix plug-in's Copy command and paste it into the target mesh "
    "(Paste, or Paste Selected with --selected), both placed at the given points, and write the target",
    Varnix, VarnixSample, "varnix"};

}  // namespace plughost
