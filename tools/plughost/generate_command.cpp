// plughost generate: puts a generator plug-in over input objects (OBJ files or built-in shapes),
// evaluates the document once and writes what the views show as OBJ. Also the generator samples of
// plughost samples.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arguments.h"
#include "c4d.h"
#include "commands.h"
#include "hennixids.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "idsettings.h"
#include "lorvexids.h"
#include "outputs.h"
#include "plugins.h"
#include "reporting.h"
#include "scene.h"

namespace plughost {
namespace {

// A polygon object of the given points and polygons.
PolygonObject* Mesh(const std::vector<Vector>& pts, const std::vector<CPolygon>& polys) {
  PolygonObject* op = PolygonObject::Alloc(LONG(pts.size()), LONG(polys.size()));
  if (!op) return nullptr;
  std::copy(pts.begin(), pts.end(), op->GetPointW());
  std::copy(polys.begin(), polys.end(), op->GetPolygonW());
  return op;
}

// A cubic spline through the points.
SplineObject* Curve(const std::vector<Vector>& pts, Bool closed) {
  SplineObject* sp = SplineObject::Alloc(LONG(pts.size()), SPLINETYPE_CUBIC);
  if (!sp) return nullptr;
  std::copy(pts.begin(), pts.end(), sp->GetPointW());
  sp->GetDataInstance()->SetBool(SPLINEOBJECT_CLOSED, closed);
  return sp;
}

// The built-in shapes, centred on the origin: a cube of edge 200, a plane of 400 by 400 (4 by 4
// quads in x-z), a sphere of radius 100 (16 by 8), a circle of radius 100 in x-y (8 points) and
// a helix of radius 100 rising 200 along y in two turns (33 points).
BaseObject* Shape(const std::string& name) {
  BaseObject* op = nullptr;
  if (name == "cube") {
    op = NewCube(100.0f);
  } else if (name == "plane") {
    std::vector<Vector> p;
    std::vector<CPolygon> v;
    for (LONG z = 0; z <= 4; ++z)
      for (LONG x = 0; x <= 4; ++x) p.push_back(Vector(Real(x) * 100.0f - 200.0f, 0, Real(z) * 100.0f - 200.0f));
    for (LONG z = 0; z < 4; ++z)
      for (LONG x = 0; x < 4; ++x) v.push_back(CPolygon(z * 5 + x, z * 5 + x + 1, z * 5 + x + 6, z * 5 + x + 5));
    op = Mesh(p, v);
  } else if (name == "sphere") {
    const LONG around = 16, rings = 7;  // rings of points between the poles
    std::vector<Vector> p = {Vector(0, 100, 0)};
    for (LONG r = 1; r <= rings; ++r)
      for (LONG a = 0; a < around; ++a) {
        const Real th = Real(r) * (pi2 / 2) / Real(rings + 1), ph = Real(a) * pi2 / Real(around);
        p.push_back(Vector(100.0f * std::sin(th) * std::cos(ph), 100.0f * std::cos(th), 100.0f * std::sin(th) * std::sin(ph)));
      }
    p.push_back(Vector(0, -100, 0));
    std::vector<CPolygon> v;
    const LONG last = LONG(p.size()) - 1;
    auto at = [around](LONG r, LONG a) { return 1 + (r - 1) * around + a % around; };
    for (LONG a = 0; a < around; ++a) {
      v.push_back(CPolygon(0, at(1, a + 1), at(1, a)));
      for (LONG r = 1; r < rings; ++r) v.push_back(CPolygon(at(r, a), at(r, a + 1), at(r + 1, a + 1), at(r + 1, a)));
      v.push_back(CPolygon(at(rings, a), at(rings, a + 1), last));
    }
    op = Mesh(p, v);
  } else if (name == "circle") {
    std::vector<Vector> p;
    for (LONG a = 0; a < 8; ++a) p.push_back(Vector(100.0f * std::cos(Real(a) * pi2 / 8), 100.0f * std::sin(Real(a) * pi2 / 8), 0));
    op = Curve(p, TRUE);
  } else if (name == "helix") {
    std::vector<Vector> p;
    for (LONG k = 0; k <= 32; ++k) {
      const Real t = Real(k) / 32.0f;
      p.push_back(Vector(100.0f * std::cos(2 * pi2 * t), 200.0f * t, 100.0f * std::sin(2 * pi2 * t)));
    }
    op = Curve(p, FALSE);
  }
  if (op) op->SetName(name);
  return op;
}

struct Input {
  std::string source;  // a shape name or an OBJ file
  Vector at;
};

struct FreeBaseObject {
  void operator()(BaseObject* op) const { BaseObject::Free(op); }
};
using ObjectPtr = std::unique_ptr<BaseObject, FreeBaseObject>;

// The generator of plug-in `id` (its plug-in loaded); NULL after printing why.
ObjectPtr MakeGenerator(LONG id, const std::string& folder) {
  ObjectPtr gen(BaseObject::Alloc(id));
  if (!gen || !(gen->GetInfo() & OBJECT_GENERATOR)) {
    std::fprintf(stderr, "no generator plug-in %d in %s\n", id, folder.c_str());
    return nullptr;
  }
  return gen;
}

// Puts the generator (given away) with its checked values over the inputs, runs one pass and
// writes what the views show to out. Polygon objects read from OBJ get the phong tag the option
// asks for. The exit code.
int RunGenerator(LONG id, ObjectPtr generator, const std::vector<ParamValue>& values, const std::string& out,
                 const std::vector<Input>& inputs, const PhongOption& phong) {
  SessionDocument doc;
  if (!doc.Get()) return 1;
  BaseObject* gen = generator.release();
  doc->InsertObject(gen, nullptr, nullptr);
  SetValues(gen, values);
  BaseObject* pred = nullptr;
  for (const Input& in : inputs) {
    std::string error;
    BaseObject* op = Shape(in.source);
    const bool fromFile = !op;
    if (fromFile) op = hostctl::ReadObjGeometry(in.source, &error);
    if (!op) {
      PrintError(error);
      return 1;
    }
    // An empty file or one of comments reads as an empty object; generating over it would
    // report success on nothing.
    const PolygonObject* poly = dynamic_cast<PolygonObject*>(op);
    const PointObject* points = dynamic_cast<PointObject*>(op);
    if ((poly && poly->GetPolygonCount() == 0) || (points && points->GetPointCount() == 0)) {
      BaseObject::Free(op);
      std::fprintf(stderr, "%s: no polygons or lines\n", in.source.c_str());
      return 1;
    }
    op->SetMl(MatrixMove(in.at));
    doc->InsertObject(op, gen, pred);
    pred = op;
    if (fromFile && poly && !AddPhongTag(op, phong)) return 1;
  }
  const EvalResult passed = Evaluate(doc.Get(), "generator " + PluginLabel(id));
  if (passed == EvalResult::kInterrupted) return kInterruptedExit;
  if (passed != EvalResult::kDone) return 1;
  if (!gen->GetCache()) {
    std::fprintf(stderr, "the generator gave no result\n");
    return 1;
  }
  // A file of object names alone would be no mesh and no spline to any reader, this one's too.
  if (hostctl::VisibleElements(doc.Get()) == 0) {
    std::fprintf(stderr, "the generator gave no lines or polygons\n");
    return 1;
  }
  std::string error;
  LONG objects = 0;
  if (!hostctl::WriteVisibleObj(doc.Get(), out, &error, &objects)) {
    PrintError(error);
    return 1;
  }
  Report("%d object(s) shown; wrote %s", objects, out.c_str());
  return 0;
}

int Generate(const Args& args, const Context& ctx) {
  const std::string folder = args.Text("--plugins", ctx.defaultPluginDir);
  const LONG id = args.positional[0].Whole();
  PhongOption phong;
  if (!PhongSetting(args, &phong)) return 2;
  std::vector<Input> inputs;
  for (size_t i = 2; i < args.positional.size(); ++i) {
    const std::string& a = args.positional[i].text;
    Input in;
    const size_t at = a.rfind('@');
    in.source = a.substr(0, at);
    if (in.source.empty() || (at != std::string::npos && !ParseVectorArg(a.substr(at + 1), &in.at))) {
      std::fprintf(stderr, "bad input %s (a file or cube|plane|sphere|circle|helix, then @x,y,z)\n", Quote(a).c_str());
      return 2;
    }
    inputs.push_back(in);
  }
  if (!LoadPluginFolder(folder)) return 1;
  ObjectPtr gen = MakeGenerator(id, folder);
  if (!gen) return 1;
  std::vector<ParamValue> values;
  if (const int rc = CheckNodeSettings(gen.get(), id, args.SettingsOf(""), false, &values)) return rc;
  if (!CheckOutput(args.positional[1].text)) return 1;
  return RunGenerator(id, std::move(gen), values, args.positional[1].text, inputs, phong);
}

// A generator sample: a run of generate over built-in inputs with the deliverable's defaults.
int GeneratorSample(LONG id, const char* deliverable, const std::string& file, const std::vector<Input>& inputs,
                    const Context& ctx) {
  if (!LoadDeliverable(ctx.defaultPluginDir, deliverable)) return 1;
  ObjectPtr gen = MakeGenerator(id, ctx.defaultPluginDir);
  return gen ? RunGenerator(id, std::move(gen), {}, file, inputs, PhongOption()) : 1;
}

// Two splines joined into one.
int LorvexSample(const std::string& outdir, const Context& ctx) {
  return GeneratorSample(ID_LORVEX, "lorvex", (std::filesystem::path(outdir) / "lorvex_joined.obj").string(),
                         {{"circle", Vector()}, {"helix", Vector(250, -100, 0)}}, ctx);
}

// Rotated copies of a cube.
int HennixSample(const std::string& outdir, const Context& ctx) {
  return GeneratorSample(ID_HENNIX, "hennix", (std::filesystem::path(outdir) / "hennix_copies.obj").string(),
                         {{"cube", Vector(150, 0, 0)}}, ctx);
}

bool DescribeGenerator(const std::vector<std::string>& extra, const Context& ctx, ParamTable* out) {
  LONG id = 0;
  // An object that is no generator (a deformer) is refused here as generate refuses it.
  return DescribePluginById<BaseObject>(extra, ctx.defaultPluginDir, "object", out, &id) &&
         MakeGenerator(id, ctx.defaultPluginDir) != nullptr;
}

}  // namespace

extern const Command kGenerateCommand = {
    "generate",
    "put a generator plug-in over the inputs (OBJ files or cube|plane|sphere|circle|helix, moved to x,y,z; a mesh "
    "from a file gets a phong tag), set its parameters, evaluate the document once and write what the views show "
    "as OBJ",
    {Arg("plug-in id", ArgKind::kWhole, "the generator"), Arg("out.obj", ArgKind::kFile, "where the result goes"),
     Arg("input", ArgKind::kText,
         "an OBJ file or cube|plane|sphere|circle|helix, then @x,y,z to move it, in host coordinates: the file's z "
         "negated")
         .Repeats()
         .Shows("<input>[@x,y,z]")},
    {Arg("--plugins", ArgKind::kFolder, "load the plug-ins from this folder (default: the build's)")},
    {{PhongKey()}, true, false},
    Generate,
    {{"lorvex", {"lorvex"}, LorvexSample}, {"hennix", {"hennix"}, HennixSample}},
    DescribeGenerator};

}  // namespace plughost
