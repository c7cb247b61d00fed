// plughost deform: puts a deformer plug-in (the smooth plug-in's smoothing deformer unless
// another is named) under an OBJ mesh or spline, evaluates the document as the host does and
// writes the deformed result; its sample deforms a plane and a line with the two noise deformers
// and saves their preview images.
#include <cstdio>
#include <string>
#include <vector>

#include "c4d.h"
#include "fraskinids.h"
#include "hostctl.h"
#include "hostctl_bitmapbutton.h"
#include "hostctl_scene.h"
#include "idsettings.h"
#include "session.h"
#include "smoothids.h"
#include "trovaneids.h"

namespace plughost {
namespace {

// The smoothing deformer's settings by name (its ids are accepted as well).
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

// The deformers plughost knows, with the deliverable that registers each and the bitmap button
// of its preview (0: none).
struct DeformerRow {
  LONG id;
  const char* deliverable;
  LONG preview;
};
const DeformerRow kDeformers[] = {
    {ID_SMOOTH_DEFORMER, "smooth", 0}, {ID_FRASKIN, "fraskin", FRASKIN_PREVIEW}, {ID_TROVANE, "trovane", TROVANE_PREVIEW}};

const DeformerRow* FindDeformer(LONG id) {
  for (const DeformerRow& row : kDeformers)
    if (row.id == id) return &row;
  return nullptr;
}

// What one run deforms and how.
struct DeformJob {
  const DeformerRow* deformer = nullptr;
  std::vector<Setting> named;               // the smoothing deformer's table settings
  std::vector<IdSetting> parameters;  // <id>=<n|x,y,z>
};

// The points an object starts from: a mesh's points, a spline's control points (the line form
// of a linear spline read from `l` lines).
std::vector<Vector> PointsOf(const BaseObject* op) {
  const PointObject* p = dynamic_cast<const PointObject*>(op);
  if (!p || !p->GetPointR()) return {};
  return std::vector<Vector>(p->GetPointR(), p->GetPointR() + p->GetPointCount());
}

// Puts the deformer under input (which doc takes over) in doc, evaluates and writes the result to
// out: a mesh as OBJ, a spline as the views show it. Answers the exit code; *made is the deformer
// once it is in doc.
int RunDeformer(const DeformJob& job, BaseObject* input, const std::string& pluginDir, const std::string& out,
                SessionDocument& doc, BaseObject** made = nullptr) {
  BaseObject* mod = LoadDeliverable(pluginDir, job.deformer->deliverable) ? BaseObject::Alloc(job.deformer->id) : nullptr;
  if (!mod || !doc.Get()) {
    if (!mod) std::fprintf(stderr, "the %s plug-in's deformer is not available\n", job.deformer->deliverable);
    BaseObject::Free(mod);
    BaseObject::Free(input);
    return 1;
  }
  doc->InsertObject(input, nullptr, nullptr);
  doc->InsertObject(mod, input, nullptr);
  if (made) *made = mod;
  for (const Setting& s : job.named) mod->SetParameter(DescID(s.def->id), s.value, 0);
  // The deformer's description holds its ranges; a value outside them is not a setting the user
  // could make (an iteration count of a million runs for many minutes).
  if (const int rc = CheckDescriptionRanges(mod, job.named)) return rc;
  for (const IdSetting& s : job.parameters)
    if (!SetIdSetting(mod, s)) return 2;

  const EvalResult result = Evaluate(doc.Get());
  if (result == EvalResult::kInterrupted) return kInterruptedExit;
  if (result == EvalResult::kFailed) return 1;
  const std::vector<Vector> before = PointsOf(input);
  if (const PolygonObject* mesh = dynamic_cast<const PolygonObject*>(input)) {
    const PolygonObject* deformed = dynamic_cast<const PolygonObject*>(mesh->GetDeformCache());
    if (!deformed) {
      std::fprintf(stderr, "the evaluation gave no deformed mesh\n");
      return 1;
    }
    return WriteMovedMesh(before, deformed, out) ? 0 : 1;
  }
  const std::vector<Vector> after = PointsOf(input->GetDeformCache());
  std::string error;
  if (after.empty() || !hostctl::WriteVisibleObj(doc.Get(), out, &error)) {
    PrintError(after.empty() ? "the evaluation gave no deformed line" : error);
    return 1;
  }
  LONG moved = 0;
  for (size_t i = 0; i < after.size(); ++i) moved += i >= before.size() || !(after[i] == before[i]) ? 1 : 0;
  std::printf("%d of %d points moved; wrote %s\n", moved, LONG(after.size()), out.c_str());
  return 0;
}

int Deform(const std::vector<std::string>& args, const Context& ctx) {
  if (args.size() < 2) {
    std::fprintf(stderr, "deform takes <in.obj> <out.obj> [deformer=<id>] [settings]\n");
    return 2;
  }
  DeformJob job;
  job.deformer = FindDeformer(ID_SMOOTH_DEFORMER);
  std::vector<std::string> rest(args.begin(), args.begin() + 2);
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.compare(0, 9, "deformer=") != 0) {
      rest.push_back(a);
      continue;
    }
    LONG id = 0;
    job.deformer = ParseLongArg(a.substr(9), &id) ? FindDeformer(id) : nullptr;
    if (!job.deformer) {
      std::fprintf(stderr, "bad setting %s: not a deformer (%d, %d or %d)\n", Quote(a).c_str(), ID_SMOOTH_DEFORMER,
                   ID_FRASKIN, ID_TROVANE);
      return 2;
    }
  }
  if (job.deformer->id == ID_SMOOTH_DEFORMER) {
    if (!ParseSettings(rest, 2, kSettings, &job.named)) return 2;
  } else {
    for (size_t i = 2; i < rest.size(); ++i) {
      IdSetting s;
      if (!ParseIdSetting(rest[i], &s)) {
        std::fprintf(stderr, "bad setting %s: expected <parameter id>=<n|x,y,z>\n", Quote(rest[i]).c_str());
        return 2;
      }
      job.parameters.push_back(s);
    }
  }
  if (!CheckOutput(args[1])) return 1;
  std::string error;
  BaseObject* input = hostctl::ReadObjGeometry(args[0], &error);
  if (!input) {
    PrintError(error);
    return 1;
  }
  // An empty file or one of comments reads as an empty object: deforming it would report success
  // on nothing.
  const PolygonObject* mesh = dynamic_cast<const PolygonObject*>(input);
  if (PointsOf(input).empty() || (mesh && mesh->GetPolygonCount() == 0)) {
    BaseObject::Free(input);
    std::fprintf(stderr, "%s: no polygons\n", args[0].c_str());
    return 1;
  }
  SessionDocument doc;
  return RunDeformer(job, input, ctx.defaultPluginDir, args[1], doc);
}

// A flat grid of n by n quads, `size` wide, in the x-z plane around the origin.
PolygonObject* Plane(LONG n, Real size) {
  PolygonObject* op = PolygonObject::Alloc((n + 1) * (n + 1), n * n);
  if (!op) return nullptr;
  for (LONG z = 0; z <= n; ++z)
    for (LONG x = 0; x <= n; ++x)
      op->GetPointW()[z * (n + 1) + x] = Vector((Real(x) / Real(n) - 0.5f) * size, 0, (Real(z) / Real(n) - 0.5f) * size);
  for (LONG z = 0; z < n; ++z)
    for (LONG x = 0; x < n; ++x) {
      const LONG a = z * (n + 1) + x;
      op->GetPolygonW()[z * n + x] = CPolygon(a, a + n + 1, a + n + 2, a + 1);
    }
  return op;
}

// A straight linear spline of n points along x, `length` long, starting at the origin.
SplineObject* StraightLine(LONG n, Real length) {
  SplineObject* op = SplineObject::Alloc(n, SPLINETYPE_LINEAR);
  if (!op) return nullptr;
  for (LONG i = 0; i < n; ++i) op->GetPointW()[i] = Vector(Real(i) * length / Real(n - 1), 0, 0);
  return op;
}

// Deforms input with the deformer and saves the deformed result and the preview image.
int SampleOne(const std::string& outdir, const Context& ctx, LONG deformer, BaseObject* input,
              std::vector<IdSetting> parameters) {
  DeformJob job;
  job.deformer = FindDeformer(deformer);
  job.parameters = std::move(parameters);
  const std::string name = job.deformer->deliverable;
  if (!input) {
    std::fprintf(stderr, "out of memory\n");
    return 1;
  }
  SessionDocument doc;
  BaseObject* mod = nullptr;
  if (const int rc = RunDeformer(job, input, ctx.defaultPluginDir, outdir + "/" + name + "_after.obj", doc, &mod))
    return rc;
  BaseBitmap* preview = hostctl::RequestDescriptionBitmap(mod, DescID(job.deformer->preview));
  const std::string path = outdir + "/" + name + "_preview.png";
  const LONG saved = preview ? preview->Save(Filename(path.c_str())) : IMAGE_NOMEM;
  BaseBitmap::Free(preview);
  if (saved != IMAGE_OK) {
    std::fprintf(stderr, "the %s preview was not saved\n", name.c_str());
    return 1;
  }
  std::printf("wrote %s\n", path.c_str());
  return 0;
}

int Sample(const std::string& outdir, const Context& ctx) {
  // Displacement along the normals of a 400-unit plane (their noise seen from above), then a
  // winding around a 400-unit line.
  if (const int rc = SampleOne(outdir, ctx, ID_FRASKIN, Plane(40, 400.0f), {{FRASKIN_NOISE_SCALE, "0.5"}})) return rc;
  return SampleOne(outdir, ctx, ID_TROVANE, StraightLine(201, 400.0f),
                   {{TROVANE_AMPLITUDE, "20"}, {TROVANE_SCALE, "40"}, {TROVANE_USE_PROFILE, "1"}});
}

}  // namespace

extern const Command kDeformCommand = {
    "deform", "<in.obj> <out.obj> [deformer=<id>] [strength=r] [iterations=n] [weighting=3001..3005] "
              "[boundary=0|1] [squared=0|1] [falloff=none|cone] [falloffscale=r] [<id>=<n|x,y,z>]...",
    "put a deformer plug-in (default the smooth plug-in's smoothing deformer 1021149; also the noise "
    "deformers 1004880 and 1015654) under an OBJ mesh or spline (a file of only `l` lines), evaluate "
    "the document and write the deformed mesh as OBJ, a spline as the views show it; the smoothing "
    "deformer's settings are <key or id>=<value>, the others' <id>=<n|x,y,z>",
    Deform, Sample};

}  // namespace plughost
