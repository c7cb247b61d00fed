// plughost durnet: turns the UVs of an OBJ mesh into a flat UV mesh with the durnet plug-in's
// commands (options set through their submenu, as a user sets them), or, with --apply, takes an
// edited UV mesh back into the mesh's UVs through the UV copy tag.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "arguments.h"
#include "c4d.h"
#include "c4d_view_document.h"
#include "commands.h"
#include "durnetids.h"
#include "hostctl_command.h"
#include "hostctl_dialog.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"
#include "outputs.h"
#include "plugins.h"
#include "reporting.h"
#include "scene.h"

namespace plughost {
namespace {

struct DurnetArgs {
  std::string in, out, png, apply;
  bool scaleIslands = false;
};

// Sets the options the run wants through the settings command's submenu.
bool SetOption(BaseDocument* doc, LONG id, bool on) {
  const BaseContainer* stored = GetWorldPluginData(ID_DURNET_SETTINGS);
  const bool current = stored && stored->GetBool(id);
  return current == on || hostctl::PickSubCommand(ID_DURNET_SETTINGS, id, doc);
}

// The converted mesh: the first child of "UV-Group" in doc.
PolygonObject* FindUVMesh(BaseDocument* doc) {
  for (BaseObject* op = doc->GetFirstObject(); op; op = op->GetNext())
    if (op->GetName() == String("UV-Group")) return dynamic_cast<PolygonObject*>(op->GetDown());
  return nullptr;
}

LONG UsedPointCount(const PolygonObject* op) {
  std::set<LONG> used;
  for (LONG i = 0; i < op->GetPolygonCount(); ++i)
    for (LONG k = 0; k < 4; ++k) used.insert(op->GetPolygonR()[i][k]);
  return LONG(used.size());
}

// The UV mesh in the new document, seen from the front like the camera the conversion made
// (which shows one pixel per unit) but fitted to the mesh, so that a layout of any size fills
// the image.
bool SaveUVMeshView(BaseDocument* doc, PolygonObject* mesh, const std::string& path) {
  BaseDraw* bd = FittedParallelView(doc, mesh, "front");
  return bd && SaveViewPng(bd, path);
}

// Converts source (taken over) and writes what the arguments ask for. Returns the exit code.
int Convert(PolygonObject* source, const DurnetArgs& a, const Context& ctx) {
  MeshPtr owned(source);
  if (!source->GetTag(Tuvw)) {
    std::fprintf(stderr, "%s: no UVs (vt) to convert\n", Clip(a.in).c_str());
    return 1;
  }
  if (!LoadDeliverable(ctx.defaultPluginDir, "durnet")) return 1;
  SessionDocument doc;
  if (!doc.Get()) return 1;
  doc->InsertObject(owned.release(), nullptr, nullptr);
  doc->SetSelection(source, SELECTION_NEW);
  if (!SetOption(doc.Get(), DURNET_SCALE_ISLANDS, a.scaleIslands) ||
      !SetOption(doc.Get(), DURNET_ADD_TAG, !a.apply.empty())) {
    std::fprintf(stderr, "durnet: the options could not be set\n");
    return 1;
  }
  const bool newDocument = !a.png.empty();
  hostctl::SetViewsForNewDocuments(newDocument);
  const Bool converted = hostctl::PickCommand(newDocument ? ID_DURNET_NEWDOC : ID_DURNET, doc.Get());
  hostctl::SetViewsForNewDocuments(FALSE);
  BaseDocument* target = newDocument ? GetActiveDocument() : doc.Get();
  PolygonObject* mesh = converted && target ? FindUVMesh(target) : nullptr;
  int rc = 1;
  if (!mesh) {
    std::fprintf(stderr, "durnet: the conversion failed\n");
  } else if (!a.apply.empty()) {
    rc = 0;
    MeshPtr edited = ReadMesh(a.apply);
    const BaseTag* tag = mesh->GetTag(ID_UVCOPYTAG);
    if (!edited || Evaluate(doc.Get(), "the UV copy tag") != EvalResult::kDone) {
      rc = 1;
    } else if (edited->GetPointCount() != mesh->GetPointCount() ||
               edited->GetPolygonCount() != mesh->GetPolygonCount()) {
      std::fprintf(stderr, "%s: %d points and %d host polygons, the UV mesh has %d and %d\n", Clip(a.apply).c_str(),
                   edited->GetPointCount(), edited->GetPolygonCount(), mesh->GetPointCount(), mesh->GetPolygonCount());
      rc = 1;
    } else {
      Vector* points = mesh->GetPointW();
      for (LONG i = 0; i < mesh->GetPointCount(); ++i) points[i] = edited->GetPointR()[i];
      if (Evaluate(doc.Get(), "the UV copy tag") != EvalResult::kDone) rc = 1;
    }
    const String status = tag ? tag->GetDataInstance()->GetString(UVCOPYTAG_STATUS) : String();
    if (rc == 0 && status != String("No Errors")) {
      std::fprintf(stderr, "durnet: the UV copy tag reports \"%s\"\n", Utf8(status.std()).c_str());
      rc = 1;
    }
    if (rc == 0 && WriteMesh(source, a.out)) {
      Report("%s: UVs of %d polygons taken from %s; wrote %s", Utf8(source->GetName().std()).c_str(),
             FileFaceCount(source), Clip(a.apply).c_str(), a.out.c_str());
    } else {
      rc = 1;
    }
  } else if ((!newDocument || SaveUVMeshView(target, mesh, a.png)) && WriteMesh(mesh, a.out)) {
    const LONG n = mesh->GetPointCount();
    Report("%s: %d points (%d split at seams), %d polygons; wrote %s", Utf8(mesh->GetName().std()).c_str(), n,
           n - UsedPointCount(source), FileFaceCount(mesh), a.out.c_str());
    if (newDocument) Report("wrote %s", a.png.c_str());
    rc = 0;
  }
  if (newDocument && target && target != doc.Get()) KillDocument(target);
  return rc;
}

int Durnet(const Args& args, const Context& ctx) {
  DurnetArgs a;
  a.in = args.positional[0].text;
  a.out = args.positional[1].text;
  a.scaleIslands = args.Has("--scale-islands");
  a.png = args.Text("--png", "");
  a.apply = args.Text("--apply", "");
  if (!a.png.empty() && !a.apply.empty()) {
    std::fprintf(stderr, "durnet: --png and --apply do not go together\n");
    return 2;
  }
  if (!DistinctOutputs("durnet", {{"<out.obj>", a.out}, {"--png", a.png}})) return 2;
  if (!CheckOutput(a.out) || (!a.png.empty() && !CheckOutput(a.png))) return 1;
  MeshPtr op = ReadMesh(a.in);
  if (!op) return 1;
  return Convert(op.release(), a, ctx);
}

// A strip of two quads cut along its middle column in UV space.
int DurnetSample(const std::string& outdir, const Context& ctx) {
  PolygonObject* strip = PolygonObject::Alloc(6, 2);
  UVWTag* uvw = strip ? static_cast<UVWTag*>(strip->MakeVariableTag(Tuvw, 2)) : nullptr;
  if (!uvw) {
    PolygonObject::Free(strip);
    PrintOutOfMemory();
    return 1;
  }
  strip->SetName(String("Strip"));
  const Vector points[] = {Vector(0, 100, 0), Vector(100, 100, 0), Vector(200, 100, 0),
                           Vector(0, 0, 0),   Vector(100, 0, 0),   Vector(200, 0, 0)};
  for (LONG i = 0; i < 6; ++i) strip->GetPointW()[i] = points[i];
  strip->GetPolygonW()[0] = CPolygon(0, 1, 4, 3);
  strip->GetPolygonW()[1] = CPolygon(1, 2, 5, 4);
  uvw->Set(0, UVWStruct(Vector(0.05f, 0.3f, 0), Vector(0.45f, 0.3f, 0), Vector(0.45f, 0.7f, 0), Vector(0.05f, 0.7f, 0)));
  uvw->Set(1, UVWStruct(Vector(0.55f, 0.3f, 0), Vector(0.95f, 0.3f, 0), Vector(0.95f, 0.7f, 0), Vector(0.55f, 0.7f, 0)));
  DurnetArgs a;
  a.in = "sample strip";
  a.out = outdir + "/durnet_uvmesh.obj";
  a.png = outdir + "/durnet_uvmesh.png";
  return Convert(strip, a, ctx);
}

}  // namespace

extern const Command kDurnetCommand = {
    "durnet",
    "turn the UVs of an OBJ mesh into a flat UV mesh (x, y = 100 x vt) with the durnet plug-in and write it as OBJ; "
    "--png also saves a front view of the new UV document fitted to the UV mesh; --apply takes the points of an "
    "edited UV mesh back into the mesh's UVs and writes the mesh",
    {Arg("in.obj", ArgKind::kFile, "the mesh with vt UVs"), Arg("out.obj", ArgKind::kFile, "where the result goes")},
    {Arg("--scale-islands", ArgKind::kFlag, "scale the UV islands as the option of the same name does"),
     Arg("--png", ArgKind::kFile, "convert into a new document and save a front view of it fitted to the UV mesh"),
     Arg("--apply", ArgKind::kFile, "an edited UV mesh whose points become the mesh's UVs")},
    {},
    Durnet,
    {{"durnet", {"durnet"}, DurnetSample}}};

}  // namespace plughost
