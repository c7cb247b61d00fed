// plughost plaxor: lays an OBJ object out in the UV space of an OBJ surface with the plaxor
// plug-in's UV-space generator and writes the mapped object. Also the UV-mapping sample of
// plughost samples.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "arguments.h"
#include "c4d.h"
#include "commands.h"
#include "hostctl_eval.h"
#include "idsettings.h"
#include "outputs.h"
#include "plaxorids.h"
#include "plugins.h"
#include "reporting.h"
#include "scene.h"

namespace plughost {
namespace {

// The generator's parameters by name (their ids are accepted as well); at= places the object.
const std::vector<SettingSpec> kSettings = {
    Key("at", 0, "x,y,z",
        "where the object sits in the layout plane (default the origin), in host coordinates: the file's z negated",
        ArgKind::kVector),
    PhongKey(),
    Key("mode", UVMAP_MAPMODE, "frames|points", "map the objects' frames, or their points too")
        .Names({{"frames", UVMAP_MAP_FRAMES}, {"points", UVMAP_MAP_FRAMESANDPOINTS}}),
    Key("width", AGEN_WIDTH, "r", "the layout region's width"),
    Key("height", AGEN_HEIGHT, "r", "the layout region's height"),
    Key("fit", AGEN_FITMODE, "1|2|3", "how the region fits the UV square"),
    Key("negate", UVMAP_NEGATEHEIGHT, "0|1", "lift the points the other way"),
    Key("heightfactor", UVMAP_HEIGHTFACTOR, "r", "how far heights above the layout plane reach"),
    Key("pervertex", UVMAP_VERTEXSCALE, "0|1", "scale per vertex"),
    Key("tile", AGEN_TILE, "0|1", "tile the region"),
    Key("mirror", AGEN_MIRROR, "0|1", "mirror the tiles"),
};

struct Job {
  Vector at;  // where the object sits in the layout plane (the generator's frame)
  std::vector<ParamValue> values;
  PhongOption phong;   // the tag the surface read from OBJ gets
  bool stats = false;  // report what the second evaluation rebuilt
};

PlaxorCounters CountersOf(BaseObject* gen) {
  PlaxorCounters c;
  gen->Message(MSG_PLAXOR_COUNTERS, &c);
  return c;
}

// Puts surface and object (given away) under a new generator, evaluates twice and writes the
// mapped object with its points in the generator's frame. The plug-in must be loaded. Answers
// the exit code.
int MapAndWrite(MeshPtr surface, const std::string& surfaceName, MeshPtr object, const Job& job,
                const std::string& out) {
  if (!surface->GetTag(Tuvw)) {
    std::fprintf(stderr, "%s has no texture coordinates\n", surfaceName.c_str());
    return 1;
  }
  SessionDocument doc;
  if (!doc.Get()) return 1;
  BaseObject* gen = BaseObject::Alloc(ID_AGENERATOR);
  if (!gen) {
    PrintOutOfMemory();
    return 1;
  }
  doc->InsertObject(gen, nullptr, nullptr);
  if (!AddPhongTag(surface.get(), job.phong)) return 1;
  PolygonObject* s = surface.release();
  PolygonObject* o = object.release();
  doc->InsertObject(s, gen, nullptr);
  doc->InsertObject(o, gen, s);
  o->SetMl(MatrixMove(job.at));
  // Width and height are taken as given, not kept in the generator's ratio.
  gen->SetParameter(DescID(AGEN_KEEPRATIO), GeData(FALSE), 0);
  for (const ParamValue& v : job.values) {
    if (!gen->SetParameter(DescID(v.id), v.value, 0)) {
      std::fprintf(stderr, "the generator refused %s\n", Quote(v.token).c_str());
      return 1;
    }
  }
  const EvalResult first = Evaluate(doc.Get(), "the UV-space generator");
  if (first != EvalResult::kDone) return first == EvalResult::kInterrupted ? kInterruptedExit : 1;
  const PlaxorCounters before = CountersOf(gen);
  const EvalResult second = Evaluate(doc.Get(), "the UV-space generator, again");
  if (second != EvalResult::kDone) return second == EvalResult::kInterrupted ? kInterruptedExit : 1;
  const PlaxorCounters after = CountersOf(gen);
  const hostctl::EvalStats stats = hostctl::LastEvalStats(doc.Get());

  BaseObject* result = gen->GetCache();
  PolygonObject* mapped = result ? dynamic_cast<PolygonObject*>(result->GetDown()) : nullptr;
  if (!mapped) {
    std::fprintf(stderr, "the generator gave no mapped object\n");
    return 1;
  }
  MeshPtr copy(static_cast<PolygonObject*>(mapped->GetClone(COPYFLAGS_NO_HIERARCHY)));
  if (!copy) {
    PrintOutOfMemory();
    return 1;
  }
  // The clone's matrix in the cache is relative to the generator.
  const Matrix frame = mapped->GetMg();
  Vector* p = copy->GetPointW();
  const LONG n = copy->GetPointCount();
  LONG moved = 0;
  for (LONG i = 0; i < n; ++i) {
    const Vector layout = o->GetMl() * o->GetPointR()[i];
    p[i] = frame * p[i];
    // A point the surfaces did not take comes back through two inverse matrices: rounding is
    // no move.
    if (Len(p[i] - layout) > 1e-5f * (1 + Len(layout))) ++moved;
  }
  copy->SetMl(Matrix());
  if (!WriteMesh(copy.get(), out)) return 1;
  Report("%d of %d points mapped; wrote %s", int(moved), int(n), out.c_str());
  if (job.stats)
    Report("second evaluation: %d cache rebuilds, %d results built, %d mapper inits, %d records mapped; "
           "%d generator calls, %d caches replaced",
           int(after.cacheRebuilds - before.cacheRebuilds), int(after.resultsBuilt - before.resultsBuilt),
           int(after.mapperInits - before.mapperInits), int(after.recordsMapped - before.recordsMapped),
           int(stats.generated), int(stats.replaced));
  return 0;
}

// The generator's description holds the limits (width and height at least 0.001, the height
// factor at least 0): checked on a generator of its own before any file is read. Loads the
// plug-in; the exit code.
int CheckGeneratorSettings(const std::vector<SettingArg>& settings, const Context& ctx, Job* job) {
  if (!LoadDeliverable(ctx.defaultPluginDir, "plaxor")) return 1;
  BaseObject* probe = BaseObject::Alloc(ID_AGENERATOR);
  if (!probe) {
    PrintOutOfMemory();
    return 1;
  }
  const int rc = CheckNodeSettings(probe, ID_AGENERATOR, settings, false, &job->values);
  BaseObject::Free(probe);
  return rc;
}

int Plaxor(const Args& args, const Context& ctx) {
  Job job;
  if (const SettingArg* at = args.Own("at")) job.at = at->read.AsVector();
  job.stats = args.Has("--stats");
  if (!PhongSetting(args, &job.phong)) return 2;
  if (const int rc = CheckGeneratorSettings(args.SettingsOf(""), ctx, &job)) return rc;
  if (!CheckOutput(args.positional[2].text)) return 1;
  MeshPtr surface = ReadMesh(args.positional[0].text);
  if (!surface) return 1;
  MeshPtr object = ReadMesh(args.positional[1].text);
  if (!object) return 1;
  return MapAndWrite(std::move(surface), args.positional[0].text, std::move(object), job, args.positional[2].text);
}

// A grid of n x m quads in the x-y plane, w x h centred on the origin.
PolygonObject* Grid(LONG n, LONG m, Real w, Real h) {
  PolygonObject* op = PolygonObject::Alloc((n + 1) * (m + 1), n * m);
  if (!op) return nullptr;
  Vector* p = op->GetPointW();
  for (LONG j = 0; j <= m; ++j)
    for (LONG i = 0; i <= n; ++i) p[j * (n + 1) + i] = Vector(w * (Real(i) / Real(n) - 0.5f), h * (Real(j) / Real(m) - 0.5f), 0);
  CPolygon* q = op->GetPolygonW();
  for (LONG j = 0; j < m; ++j)
    for (LONG i = 0; i < n; ++i) {
      const LONG a = j * (n + 1) + i;
      q[j * n + i] = CPolygon(a, a + 1, a + n + 2, a + n + 1);
    }
  return op;
}

// Half a cylinder of radius 100 and length 200 around the z axis, arched over the x-z plane
// (y >= 0): 24 quads around, 8 along, its UVs the surface unrolled (u around, v against z).
PolygonObject* HalfCylinder() {
  const LONG n = 24, m = 8;
  PolygonObject* op = PolygonObject::Alloc((n + 1) * (m + 1), n * m);
  UVWTag* uvw = UVWTag::Alloc(n * m);
  if (!op || !uvw) {
    PolygonObject::Free(op);
    UVWTag::Free(uvw);
    return nullptr;
  }
  Vector* p = op->GetPointW();
  for (LONG j = 0; j <= m; ++j)
    for (LONG i = 0; i <= n; ++i) {
      const double a = piL * double(i) / double(n);
      p[j * (n + 1) + i] = Vector(Real(100 * std::cos(a)), Real(100 * std::sin(a)), -100 + 200 * Real(j) / Real(m));
    }
  CPolygon* q = op->GetPolygonW();
  for (LONG j = 0; j < m; ++j)
    for (LONG i = 0; i < n; ++i) {
      const LONG a = j * (n + 1) + i;
      q[j * n + i] = CPolygon(a, a + 1, a + n + 2, a + n + 1);
      const Real u0 = Real(i) / n, u1 = Real(i + 1) / n, v0 = 1 - Real(j) / m, v1 = 1 - Real(j + 1) / m;
      uvw->Set(j * n + i, UVWStruct(Vector(u0, v0, 0), Vector(u1, v0, 0), Vector(u1, v1, 0), Vector(u0, v1, 0)));
    }
  op->InsertTag(uvw);
  op->SetName("HalfCylinder");
  return op;
}

// The UV-mapping sample: a 16 x 16 grid laid over a half cylinder; writes plaxor_surface.obj,
// plaxor_input.obj and plaxor_mapped.obj into outdir.
int PlaxorSample(const std::string& outdir, const Context& ctx) {
  MeshPtr surface(HalfCylinder());
  MeshPtr grid(Grid(16, 16, 180, 180));
  if (!surface || !grid) {
    PrintOutOfMemory();
    return 1;
  }
  grid->SetName("Grid");
  const std::filesystem::path dir(outdir);
  const std::string surfaceOut = (dir / "plaxor_surface.obj").string();
  const std::string inputOut = (dir / "plaxor_input.obj").string();
  const std::string mappedOut = (dir / "plaxor_mapped.obj").string();
  Job job;
  job.at = Vector(0, 0, -5);
  // The built-in surface keeps its own tag, the host's default one.
  job.phong.on = false;
  if (!surface->MakeTag(Tphong)) {
    PrintOutOfMemory();
    return 1;
  }
  if (!WriteMesh(surface.get(), surfaceOut)) return 1;
  // The input as it lies in the layout plane.
  MeshPtr placed(static_cast<PolygonObject*>(grid->GetClone(0)));
  if (!placed) return 1;
  for (LONG i = 0; i < placed->GetPointCount(); ++i) placed->GetPointW()[i] += job.at;
  if (!WriteMesh(placed.get(), inputOut)) return 1;
  if (!LoadDeliverable(ctx.defaultPluginDir, "plaxor")) return 1;
  Report("wrote %s and %s", surfaceOut.c_str(), inputOut.c_str());
  return MapAndWrite(std::move(surface), surfaceOut, std::move(grid), job, mappedOut);
}

bool DescribeGenerator(const std::vector<std::string>&, const Context& ctx, ParamTable* out) {
  return LoadDeliverable(ctx.defaultPluginDir, "plaxor") && DescribeNode<BaseObject>(ID_AGENERATOR, "object", out);
}

}  // namespace

extern const Command kPlaxorCommand = {
    "plaxor",
    "lay the object (placed at `at` in the layout plane) out in the UV space of the surface (given a phong tag) with "
    "the plaxor plug-in's UV-space generator, evaluate twice and write the mapped object in the generator's frame; "
    "reports how many points were mapped",
    {Arg("surface.obj", ArgKind::kFile, "the surface, with vt UVs"),
     Arg("object.obj", ArgKind::kFile, "the object to lay out"), Arg("out.obj", ArgKind::kFile, "where the result goes")},
    {Arg("--stats", ArgKind::kFlag, "also report what the second evaluation rebuilt")},
    {kSettings, false, false},
    Plaxor,
    {{"plaxor", {"plaxor"}, PlaxorSample}},
    DescribeGenerator};

}  // namespace plughost
