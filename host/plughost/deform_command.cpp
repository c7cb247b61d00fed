// plughost deform: puts the smooth plug-in's smoothing deformer under an OBJ mesh, evaluates the
// document as the host does and writes the deformed mesh.
#include <string>
#include <vector>

#include "c4d.h"
#include "session.h"
#include "smoothids.h"

namespace plughost {
namespace {

const std::vector<SettingDef> kSettings = {
    {"strength", SMOOTHDEFORMER_STRENGTH, SettingType::kReal, {}, {}},
    {"iterations", SMOOTHDEFORMER_ITERATIONS, SettingType::kLong, {}, {}},
    {"weighting", SMOOTHDEFORMER_MODE, SettingType::kLong, {}, {}},
    {"boundary", SMOOTHDEFORMER_FIXBORDER, SettingType::kBool, {}, {}},
    {"squared", SMOOTHDEFORMER_SQUARED, SettingType::kBool, {}, {}},
    {"falloff", SMOOTHDEFORMER_FALLOFFTYPE, SettingType::kName, {},
     {{"none", FALLOFF_MODE_NONE}, {"cone", ID_CONE_FALLOFF}}},
    {"falloffscale", FALLOFF_SCALE, SettingType::kReal, {}, {}},
};

int Deform(const std::vector<std::string>& args, const Context& ctx) {
  if (args.size() < 2) {
    std::fprintf(stderr, "deform takes <in.obj> <out.obj> [settings]\n");
    return 2;
  }
  std::vector<Setting> settings;
  if (!ParseSettings(args, 2, kSettings, &settings)) return 2;
  MeshPtr op = ReadMesh(args[0]);
  if (!op) return 1;
  BaseObject* mod = LoadDeliverable(ctx.defaultPluginDir, "smooth") ? BaseObject::Alloc(ID_SMOOTH_DEFORMER) : nullptr;
  if (!mod) {
    std::fprintf(stderr, "the smooth plug-in's deformer is not available\n");
    return 1;
  }
  SessionDocument doc;
  if (!doc.Get()) {
    BaseObject::Free(mod);
    return 1;
  }
  PolygonObject* obj = op.release();
  doc->InsertObject(obj, nullptr, nullptr);
  doc->InsertObject(mod, obj, nullptr);
  for (const Setting& s : settings) mod->SetParameter(DescID(s.def->id), s.value, 0);
  // The deformer's description holds its ranges; a value outside them is not a setting the user
  // could make (an iteration count of a million runs for many minutes).
  if (const int rc = CheckDescriptionRanges(mod, settings)) return rc;

  const EvalResult result = Evaluate(doc.Get());
  if (result == EvalResult::kInterrupted) return kInterruptedExit;
  if (result == EvalResult::kFailed) return 1;
  const PolygonObject* out = dynamic_cast<const PolygonObject*>(obj->GetDeformCache());
  if (!out) {
    std::fprintf(stderr, "the evaluation gave no deformed mesh\n");
    return 1;
  }
  const std::vector<Vector> before(obj->GetPointR(), obj->GetPointR() + obj->GetPointCount());
  return WriteMovedMesh(before, out, args[1]) ? 0 : 1;
}

}  // namespace

extern const Command kDeformCommand = {
    "deform", "<in.obj> <out.obj> [strength=r] [iterations=n] [weighting=3001..3005] [boundary=0|1] "
              "[squared=0|1] [falloff=none|cone] [falloffscale=r]",
    "put the smooth plug-in's smoothing deformer under an OBJ mesh, evaluate the document and "
    "write the deformed mesh as OBJ; settings are <key or id>=<value>",
    Deform, nullptr};

}  // namespace plughost
