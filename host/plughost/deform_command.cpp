// plughost deform: puts the smooth plug-in's smoothing deformer under an OBJ mesh, evaluates the
// document as the host does and writes the deformed mesh.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_scene_control.h"
#include "commands.h"
#include "hostctl.h"

namespace plughost {
namespace {

constexpr LONG kSmoothDeformer = 1021149;
constexpr LONG kConeFalloff = 1021329;

// Command-line keys and the deformer parameters they set.
struct DeformSetting {
  const char* key;
  LONG id;
  bool real;  // a Real parameter, else a LONG
};
constexpr DeformSetting kDeformSettings[] = {
    {"strength", 1000, true},   {"iterations", 2000, false}, {"weighting", 3000, false},
    {"boundary", 4000, false},  {"squared", 6000, false},    {"falloffscale", FALLOFF_SCALE, true},
};

// "key=value" into a parameter id and value; "falloff=cone|none" picks the falloff shape.
bool ParseDeformSetting(const std::string& arg, LONG* id, GeData* value) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos) return false;
  const std::string key = arg.substr(0, eq), text = arg.substr(eq + 1);
  if (key == "falloff") {
    if (text != "cone" && text != "none") return false;
    *id = FALLOFF_MODE;
    *value = GeData(LONG(text == "cone" ? kConeFalloff : FALLOFF_MODE_NONE));
    return true;
  }
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(v)) return false;
  for (const DeformSetting& s : kDeformSettings) {
    if (key != s.key) continue;
    if (!s.real && std::fabs(v) >= 2147483647.0) return false;
    *id = s.id;
    *value = s.real ? GeData(Real(v)) : GeData(LONG(v));
    return true;
  }
  return false;
}

int Deform(const std::vector<std::string>& args, const Context& ctx) {
  if (args.size() < 2) {
    std::fprintf(stderr, "deform takes <in.obj> <out.obj> [settings]\n");
    return 2;
  }
  std::vector<std::pair<LONG, GeData>> settings;
  for (size_t i = 2; i < args.size(); ++i) {
    LONG id;
    GeData value;
    if (!ParseDeformSetting(args[i], &id, &value)) {
      std::fprintf(stderr,
                   "bad setting \"%s\" (strength=r iterations=n weighting=3001..3005 boundary=0|1 squared=0|1 "
                   "falloff=none|cone falloffscale=r)\n",
                   args[i].c_str());
      return 2;
    }
    settings.emplace_back(id, value);
  }
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile(args[0], &error);
  if (!op) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::string module = ctx.defaultPluginDir + "/smooth/smooth-R110.so";
  BaseObject* mod = hostctl::LoadPlugin(module) ? BaseObject::Alloc(kSmoothDeformer) : nullptr;
  BaseDocument* doc = mod ? BaseDocument::Alloc() : nullptr;
  if (!doc) {
    PolygonObject::Free(op);
    BaseObject::Free(mod);
    std::fprintf(stderr, "the smooth plug-in's deformer is not available (%s)\n", module.c_str());
    return 1;
  }
  InsertBaseDocument(doc);
  doc->InsertObject(op, nullptr, nullptr);
  doc->InsertObject(mod, op, nullptr);
  for (const auto& s : settings) mod->SetParameter(DescID(s.first), s.second, 0);

  int rc = 0;
  BaseThread thread;
  const BaseObject* cache = doc->ExecutePasses(&thread, TRUE, TRUE, TRUE, 0) ? op->GetDeformCache() : nullptr;
  const PolygonObject* out = dynamic_cast<const PolygonObject*>(cache);
  if (!out) {
    std::fprintf(stderr, "the evaluation gave no deformed mesh\n");
    rc = 1;
  } else if (!hostctl::WriteObjFile(out, args[1], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    rc = 1;
  } else {
    LONG moved = 0;
    for (LONG i = 0; i < out->GetPointCount(); ++i) {
      const Vector a = op->GetPointR()[i], b = out->GetPointR()[i];
      moved += (a.x != b.x || a.y != b.y || a.z != b.z) ? 1 : 0;
    }
    std::printf("%d of %d points moved; wrote %s\n", moved, out->GetPointCount(), args[1].c_str());
  }
  hostctl::FreeAllDocuments();
  return rc;
}

}  // namespace

extern const Command kDeformCommandRow = {
    "deform", "<in.obj> <out.obj> [strength=r] [iterations=n] [weighting=3001..3005] [boundary=0|1] "
              "[squared=0|1] [falloff=none|cone] [falloffscale=r]",
    "put the smooth plug-in's smoothing deformer under an OBJ mesh, evaluate the document and "
    "write the deformed mesh as OBJ",
    Deform};

}  // namespace plughost
