// plughost deform: puts a deformer plug-in (the smooth plug-in's smoothing deformer unless
// another is named) under an OBJ mesh or spline, evaluates the document as the host does and
// writes the deformed result; its sample deforms a plane and a line with the two noise deformers
// and saves their preview images.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arguments.h"
#include "c4d.h"
#include "c4d_falloff.h"
#include "c4d_registry.h"
#include "commands.h"
#include "fraskinids.h"
#include "hostctl.h"
#include "hostctl_bitmapbutton.h"
#include "hostctl_scene.h"
#include "idsettings.h"
#include "outputs.h"
#include "plugins.h"
#include "reporting.h"
#include "scene.h"
#include "smoothids.h"
#include "trovaneids.h"

namespace plughost {
namespace {

// The smoothing deformer's settings by name (its ids are accepted as well, as are the ids of
// every deformer's parameters); deformer= picks the deformer.
const std::vector<SettingSpec> kSettings = {
    Key("deformer", 0, "<id>", "the deformer: 1021149 smoothing (default), 1004880 point noise, 1015654 spline noise",
        ArgKind::kWhole),
    Key("strength", SMOOTHDEFORMER_STRENGTH, "r",
        "how far the points move: in square scene units with weighting 3002 or 3003, independent of the mesh's "
        "size with the others; see plugins/smooth/README.md")
        .OnlyFor(ID_SMOOTH_DEFORMER),
    Key("iterations", SMOOTHDEFORMER_ITERATIONS, "n", "smoothing steps per evaluation").OnlyFor(ID_SMOOTH_DEFORMER),
    Key("weighting", SMOOTHDEFORMER_MODE, "3001..3005",
        "3001 uniform, 3002 inverse edge length, 3003 cotangent, 3004 face area, 3005 normalised cotangent")
        .OnlyFor(ID_SMOOTH_DEFORMER),
    Key("boundary", SMOOTHDEFORMER_FIXBORDER, "0|1", "keep the boundary points fixed").OnlyFor(ID_SMOOTH_DEFORMER),
    Key("squared", SMOOTHDEFORMER_SQUARED, "0|1", "apply the operator twice").OnlyFor(ID_SMOOTH_DEFORMER),
    Key("falloff", SMOOTHDEFORMER_FALLOFFTYPE, "none|cone", "the deformer's falloff (the cone is 100 units)")
        .Names({{"none", FALLOFF_MODE_NONE}, {"cone", ID_CONE_FALLOFF}})
        .OnlyFor(ID_SMOOTH_DEFORMER),
    // The host keeps the falloff's scale without describing it: the key reads it as a number and
    // holds its range. Only a falloff shape reads the scale, so without the cone it would do nothing.
    // The cone's single-precision arithmetic squares a point's distance in cone sizes, which passes
    // the Real range beyond about 1e19 of them: from a scale of 0.0001 (a cone of 0.01 units) up,
    // that is a point farther than some 1e17 units, so a larger scale never moves fewer points.
    Key("falloffscale", FALLOFF_SCALE, "r", "the falloff's scale", ArgKind::kNumber)
        .AtLeast(Real(0.0001))
        .Needs(SMOOTHDEFORMER_FALLOFFTYPE, ID_CONE_FALLOFF, "falloff=cone")
        .OnlyFor(ID_SMOOTH_DEFORMER),
};

// What a deformer works on.
enum class Works { kPolygonMeshes, kSplines, kPointObjects };

// The deformers plughost knows, with the deliverable that registers each, what it deforms and the
// bitmap button of its preview (0: none).
struct DeformerRow {
  LONG id;
  const char* deliverable;
  Works works;
  LONG preview;
};
const DeformerRow kDeformers[] = {{ID_SMOOTH_DEFORMER, "smooth", Works::kPolygonMeshes, 0},
                                  {ID_FRASKIN, "fraskin", Works::kPointObjects, FRASKIN_PREVIEW},
                                  {ID_TROVANE, "trovane", Works::kSplines, TROVANE_PREVIEW}};

const DeformerRow* FindDeformer(LONG id) {
  for (const DeformerRow& row : kDeformers)
    if (row.id == id) return &row;
  return nullptr;
}

struct FreeBaseObject {
  void operator()(BaseObject* op) const { BaseObject::Free(op); }
};
using ObjectPtr = std::unique_ptr<BaseObject, FreeBaseObject>;

// The points an object starts from: a mesh's points, a spline's control points (the line form
// of a linear spline read from `l` lines).
std::vector<Vector> PointsOf(const BaseObject* op) {
  const PointObject* p = dynamic_cast<const PointObject*>(op);
  if (!p || !p->GetPointR()) return {};
  return std::vector<Vector>(p->GetPointR(), p->GetPointR() + p->GetPointCount());
}

// Loads the deliverable and makes the deformer; NULL after printing why.
ObjectPtr MakeDeformer(const DeformerRow& row, const std::string& pluginDir) {
  if (!LoadDeliverable(pluginDir, row.deliverable)) return nullptr;
  ObjectPtr mod(BaseObject::Alloc(row.id));
  if (!mod) std::fprintf(stderr, "the %s plug-in's deformer is not available\n", row.deliverable);
  return mod;
}

// "deformer 1015654 (Spline Noise) works on splines; in.obj is a polygon mesh", or "" when the
// deformer works on input.
std::string Mismatch(const DeformerRow& row, const BaseObject* input, const std::string& name) {
  const bool mesh = dynamic_cast<const PolygonObject*>(input) != nullptr;
  const bool spline = dynamic_cast<const SplineObject*>(input) != nullptr;
  if (row.works == Works::kPointObjects || (row.works == Works::kPolygonMeshes && mesh) ||
      (row.works == Works::kSplines && spline))
    return "";
  return "deformer " + PluginLabel(row.id) + " works on " +
         (row.works == Works::kSplines ? "splines" : "polygon meshes") + "; " + name + " is " +
         (mesh ? "a polygon mesh" : "a spline");
}

// Puts mod with its values under input (doc takes over both), evaluates and writes the result to
// out: a mesh as OBJ, a spline as the views show it. Answers the exit code.
int RunDeformer(ObjectPtr mod, const std::vector<ParamValue>& values, ObjectPtr input, const std::string& what,
                const std::string& out, SessionDocument& doc) {
  if (!doc.Get()) return 1;
  BaseObject* in = input.release();
  BaseObject* m = mod.release();
  doc->InsertObject(in, nullptr, nullptr);
  doc->InsertObject(m, in, nullptr);
  SetValues(m, values);
  const EvalResult result = Evaluate(doc.Get(), what);
  if (result == EvalResult::kInterrupted) return kInterruptedExit;
  if (result == EvalResult::kFailed) return 1;
  const std::vector<Vector> before = PointsOf(in);
  if (const PolygonObject* mesh = dynamic_cast<const PolygonObject*>(in)) {
    const PolygonObject* deformed = dynamic_cast<const PolygonObject*>(mesh->GetDeformCache());
    if (!deformed) {
      std::fprintf(stderr, "the evaluation gave no deformed mesh\n");
      return 1;
    }
    return WriteMovedMesh(before, deformed, out) ? 0 : 1;
  }
  const std::vector<Vector> after = PointsOf(in->GetDeformCache());
  std::string error;
  if (after.empty() || !hostctl::WriteVisibleObj(doc.Get(), out, &error)) {
    PrintError(after.empty() ? "the evaluation gave no deformed line" : error);
    return 1;
  }
  Report("%d of %d points moved; wrote %s", CountMoved(before, after.data(), LONG(after.size())), LONG(after.size()),
         out.c_str());
  return 0;
}

int Deform(const Args& args, const Context& ctx) {
  const std::string& in = args.positional[0].text;
  const std::string& out = args.positional[1].text;
  const SettingArg* chosen = args.Own("deformer");
  const DeformerRow* row = FindDeformer(chosen ? chosen->read.Whole() : ID_SMOOTH_DEFORMER);
  if (!row) {
    std::fprintf(stderr, "bad setting %s: not a deformer (%d, %d or %d)\n", Quote(chosen->token).c_str(),
                 ID_SMOOTH_DEFORMER, ID_FRASKIN, ID_TROVANE);
    return 2;
  }
  ObjectPtr mod = MakeDeformer(*row, ctx.defaultPluginDir);
  if (!mod) return 1;
  // The deformer's description holds its parameters' types and ranges: a value outside them is
  // not a setting the user could make (an iteration count of a million runs for many minutes).
  std::vector<ParamValue> values;
  if (const int rc = CheckNodeSettings(mod.get(), row->id, args.SettingsOf(""), false, &values)) return rc;
  if (!CheckOutput(out)) return 1;
  std::string error;
  ObjectPtr input(hostctl::ReadObjGeometry(in, &error));
  if (!input) {
    PrintError(error);
    return 1;
  }
  // An empty file or one of comments reads as an empty object: deforming it would report success
  // on nothing.
  const PointObject* points = dynamic_cast<const PointObject*>(input.get());
  const PolygonObject* mesh = dynamic_cast<const PolygonObject*>(input.get());
  if (!points || points->GetPointCount() == 0 || (mesh && mesh->GetPolygonCount() == 0)) {
    std::fprintf(stderr, "%s: no polygons\n", in.c_str());
    return 1;
  }
  // A deformer that cannot act on the input would leave it as it is and still report success.
  const std::string mismatch = Mismatch(*row, input.get(), in);
  if (!mismatch.empty()) {
    std::fprintf(stderr, "%s\n", mismatch.c_str());
    return 2;
  }
  SessionDocument doc;
  const std::string what = "deformer " + PluginLabel(row->id) + " on " + Clip(in);
  return RunDeformer(std::move(mod), values, std::move(input), what, out, doc);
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

ParamValue Value(LONG id, const GeData& value) {
  ParamValue v;
  v.id = id;
  v.value = value;
  return v;
}

// Deforms input with the deformer and saves the deformed result and the preview image.
int SampleOne(const std::string& outdir, const Context& ctx, LONG deformer, BaseObject* given,
              const std::vector<ParamValue>& values) {
  ObjectPtr input(given);
  const DeformerRow& row = *FindDeformer(deformer);
  const std::string name = row.deliverable;
  if (!input) {
    PrintOutOfMemory();
    return 1;
  }
  ObjectPtr mod = MakeDeformer(row, ctx.defaultPluginDir);
  if (!mod) return 1;
  BaseObject* made = mod.get();
  SessionDocument doc;
  if (const int rc = RunDeformer(std::move(mod), values, std::move(input), "deformer " + PluginLabel(deformer),
                                 outdir + "/" + name + "_after.obj", doc))
    return rc;
  BaseBitmap* preview = hostctl::RequestDescriptionBitmap(made, DescID(row.preview));
  const std::string path = outdir + "/" + name + "_preview.png";
  const bool saved =
      preview && HostWrite([&] { return preview->Save(Filename(path.c_str())) == IMAGE_OK; }, path);
  BaseBitmap::Free(preview);
  if (!saved) {
    if (!preview) std::fprintf(stderr, "the %s deformer gave no preview\n", name.c_str());
    return 1;
  }
  Report("wrote %s", path.c_str());
  return 0;
}

// Displacement along the normals of a 400-unit plane (their noise seen from above).
int FraskinSample(const std::string& outdir, const Context& ctx) {
  return SampleOne(outdir, ctx, ID_FRASKIN, Plane(40, 400.0f), {Value(FRASKIN_NOISE_SCALE, GeData(Real(0.5)))});
}

// A winding around a 400-unit line.
int TrovaneSample(const std::string& outdir, const Context& ctx) {
  return SampleOne(outdir, ctx, ID_TROVANE, StraightLine(201, 400.0f),
                   {Value(TROVANE_AMPLITUDE, GeData(Real(20))), Value(TROVANE_SCALE, GeData(Real(40))),
                    Value(TROVANE_USE_PROFILE, GeData(LONG(1)))});
}

bool DescribeDeformer(const std::vector<std::string>& extra, const Context& ctx, ParamTable* out) {
  LONG id = ID_SMOOTH_DEFORMER;
  for (const std::string& e : extra)
    if (e.compare(0, 9, "deformer=") == 0 && !ParseLongArg(e.substr(9), &id)) id = 0;
  const DeformerRow* row = FindDeformer(id);
  if (!row) {
    std::fprintf(stderr, "not a deformer (%d, %d or %d)\n", ID_SMOOTH_DEFORMER, ID_FRASKIN, ID_TROVANE);
    return false;
  }
  return LoadDeliverable(ctx.defaultPluginDir, row->deliverable) && DescribeNode<BaseObject>(row->id, "object", out);
}

}  // namespace

extern const Command kDeformCommand = {
    "deform",
    "put a deformer plug-in under an OBJ mesh or spline (a file of only `l` lines), evaluate the document and write "
    "the deformed mesh as OBJ, a spline as the views show it; settings are checked against the deformer's "
    "description (plughost help deform deformer=<id> lists them)",
    {Arg("in.obj", ArgKind::kFile, "the mesh or spline to deform"),
     Arg("out.obj", ArgKind::kFile, "where the result goes")},
    {},
    {kSettings, true, false},
    Deform,
    {{"fraskin", {"fraskin"}, FraskinSample}, {"trovane", {"trovane"}, TrovaneSample}},
    DescribeDeformer};

}  // namespace plughost
