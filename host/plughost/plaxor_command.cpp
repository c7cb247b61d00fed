// plughost plaxor: lays an OBJ object out in the UV space of an OBJ surface with the plaxor
// plug-in's UV-space generator and writes the mapped object. Also the UV-mapping sample of
// plughost samples.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl_eval.h"
#include "idsettings.h"
#include "plaxorids.h"
#include "session.h"

namespace plughost {
namespace {

const std::vector<SettingDef> kSettings = {
    {"mode", UVMAP_MAPMODE, SettingType::kName, {}, {{"frames", UVMAP_MAP_FRAMES}, {"points", UVMAP_MAP_FRAMESANDPOINTS}}},
    {"width", AGEN_WIDTH, SettingType::kReal, {}, {}},
    {"height", AGEN_HEIGHT, SettingType::kReal, {}, {}},
    {"fit", AGEN_FITMODE, SettingType::kLong, {1, 3, {}}, {}},
    {"negate", UVMAP_NEGATEHEIGHT, SettingType::kBool, {}, {}},
    {"heightfactor", UVMAP_HEIGHTFACTOR, SettingType::kReal, {}, {}},
    {"pervertex", UVMAP_VERTEXSCALE, SettingType::kBool, {}, {}},
    {"tile", AGEN_TILE, SettingType::kBool, {}, {}},
    {"mirror", AGEN_MIRROR, SettingType::kBool, {}, {}},
};

struct Job {
  Vector at;  // where the object sits in the layout plane (the generator's frame)
  std::vector<Setting> settings;
  PhongOption phong;  // the tag the surface read from OBJ gets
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
    std::fprintf(stderr, "out of memory\n");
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
  for (const Setting& st : job.settings) {
    if (!gen->SetParameter(DescID(st.def->id), st.value, 0)) {
      std::fprintf(stderr, "the generator refused %s\n", Quote(st.token).c_str());
      return 1;
    }
  }
  const EvalResult first = Evaluate(doc.Get());
  if (first != EvalResult::kDone) return first == EvalResult::kInterrupted ? kInterruptedExit : 1;
  const PlaxorCounters before = CountersOf(gen);
  const EvalResult second = Evaluate(doc.Get());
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
    std::fprintf(stderr, "out of memory\n");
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
  std::printf("%d of %d points mapped; wrote %s\n", int(moved), int(n), out.c_str());
  std::printf("second evaluation: %d cache rebuilds, %d results built, %d mapper inits, %d records mapped; "
              "%d generator calls, %d caches replaced\n",
              int(after.cacheRebuilds - before.cacheRebuilds), int(after.resultsBuilt - before.resultsBuilt),
              int(after.mapperInits - before.mapperInits), int(after.recordsMapped - before.recordsMapped),
              int(stats.generated), int(stats.replaced));
  return 0;
}

int Plaxor(const std::vector<std::string>& args, const Context& ctx) {
  if (args.size() < 3) {
    std::fprintf(stderr,
                 "plaxor takes <surface.obj> <object.obj> <out.obj> [at=x,y,z] [phong=degrees|off] [settings]\n");
    return 2;
  }
  Job job;
  std::vector<std::string> rest;
  for (size_t i = 3; i < args.size(); ++i) {
    bool valid = true;
    if (ParsePhongSetting(args[i], &job.phong, &valid)) {
      if (!valid) return 2;
    } else if (args[i].compare(0, 3, "at=") != 0) {
      rest.push_back(args[i]);
    } else if (!ParseVectorArg(args[i].substr(3), &job.at)) {
      std::fprintf(stderr, "bad setting %s: not x,y,z\n", Quote(args[i]).c_str());
      return 2;
    }
  }
  if (!ParseSettings(rest, 0, kSettings, &job.settings)) return 2;
  if (!CheckOutput(args[2]) || !LoadDeliverable(ctx.defaultPluginDir, "plaxor")) return 1;
  // The generator's description holds the limits (width and height at least 0.001, the height
  // factor at least 0): checked on a generator of its own before any file is read.
  BaseObject* probe = BaseObject::Alloc(ID_AGENERATOR);
  if (!probe) {
    std::fprintf(stderr, "out of memory\n");
    return 1;
  }
  const int ranges = CheckDescriptionRanges(probe, job.settings);
  BaseObject::Free(probe);
  if (ranges != 0) return ranges;
  MeshPtr surface = ReadMesh(args[0]);
  if (!surface) return 1;
  MeshPtr object = ReadMesh(args[1]);
  if (!object) return 1;
  return MapAndWrite(std::move(surface), args[0], std::move(object), job, args[2]);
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
      const double a = M_PI * double(i) / double(n);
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
    std::fprintf(stderr, "out of memory\n");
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
    std::fprintf(stderr, "out of memory\n");
    return 1;
  }
  if (!WriteMesh(surface.get(), surfaceOut)) return 1;
  // The input as it lies in the layout plane.
  MeshPtr placed(static_cast<PolygonObject*>(grid->GetClone(0)));
  if (!placed) return 1;
  for (LONG i = 0; i < placed->GetPointCount(); ++i) placed->GetPointW()[i] += job.at;
  if (!WriteMesh(placed.get(), inputOut)) return 1;
  if (!LoadDeliverable(ctx.defaultPluginDir, "plaxor")) return 1;
  const int rc = MapAndWrite(std::move(surface), surfaceOut, std::move(grid), job, mappedOut);
  if (rc == 0) std::printf("UV-mapping sample: %s, %s, %s\n", surfaceOut.c_str(), inputOut.c_str(), mappedOut.c_str());
  return rc;
}

}  // namespace

extern const Command kPlaxorCommand = {
    "plaxor",
    "<surface.obj> <object.obj> <out.obj> [at=x,y,z] [phong=degrees|off] [mode=frames|points] [width=r] [height=r] "
    "[fit=1|2|3] [negate=0|1] [heightfactor=r] [pervertex=0|1] [tile=0|1] [mirror=0|1]",
    "lay the object (placed at `at` in the layout plane) out in the UV space of the surface (given a phong tag "
    "with its angle limit at `phong` degrees, default 80, none for off) with the plaxor plug-in's UV-space "
    "generator, evaluate twice and write the mapped object in the generator's frame; prints how many points moved "
    "and what the second evaluation rebuilt",
    Plaxor, PlaxorSample, "plaxor"};

}  // namespace plughost
