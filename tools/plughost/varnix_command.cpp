// plughost varnix: copies one OBJ mesh with the varnix plug-in's Copy command and pastes it into
// another with Paste (or Paste Selected), the way a user would, and writes the result. Also the
// clipboard sample of plughost samples.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "c4d.h"
#include "commands.h"
#include "hostctl.h"
#include "hostctl_dialog.h"
#include "hostctl_scene.h"
#include "outputs.h"
#include "plugins.h"
#include "reporting.h"
#include "scene.h"
#include "varnixids.h"

namespace plughost {
namespace {

// Places source and target (given away) into a new document, copies the source, pastes into the
// target and writes the target to out, saying so in one line. Answers the exit code.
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
  // The plug-in pastes host polygons: a face of five or more corners is several of them.
  Report("pasted %d points, %d host polygons into %s; wrote %s", int(t->GetPointCount() - points),
         int(t->GetPolygonCount() - polygons), Utf8(t->GetName().std()).c_str(), out.c_str());
  return 0;
}

int Varnix(const Args& args, const Context& ctx) {
  const ArgValue* sourceAt = args.Option("--source-at");
  const ArgValue* targetAt = args.Option("--target-at");
  if (!CheckOutput(args.positional[2].text)) return 1;
  MeshPtr source = ReadMesh(args.positional[0].text);
  if (!source) return 1;
  MeshPtr target = ReadMesh(args.positional[1].text);
  if (!target) return 1;
  return CopyAndPaste(std::move(source), std::move(target), sourceAt ? sourceAt->AsVector() : Vector(),
                      targetAt ? targetAt->AsVector() : Vector(), args.Has("--selected"), args.positional[2].text, ctx);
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
    PrintOutOfMemory();
    return 1;
  }
  cube->SetName("Cube");
  const std::string out = (std::filesystem::path(outdir) / "varnix_paste.obj").string();
  return CopyAndPaste(std::move(strip), std::move(cube), Vector(0, 100, 0), Vector(0, 20, 0), false, out, ctx);
}

}  // namespace

extern const Command kVarnixCommand = {
    "varnix",
    "copy the source mesh with the varnix plug-in's Copy command and paste it into the target mesh (Paste, or Paste "
    "Selected with --selected), both placed at the given points, and write the target",
    {Arg("source.obj", ArgKind::kFile, "the mesh copied"), Arg("target.obj", ArgKind::kFile, "the mesh pasted into"),
     Arg("out.obj", ArgKind::kFile, "where the target goes")},
    {Arg("--selected", ArgKind::kFlag, "paste with Paste Selected"),
     Arg("--source-at", ArgKind::kVector,
         "where the source sits (default the origin), in host coordinates: the file's z negated"),
     Arg("--target-at", ArgKind::kVector,
         "where the target sits (default the origin), in host coordinates: the file's z negated")},
    {},
    Varnix,
    {{"varnix", {"varnix"}, VarnixSample}}};

}  // namespace plughost
