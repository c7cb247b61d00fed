// The surface mapper over quad-grid surfaces of about 1e3 to 1e6 polygons (n x n quads over
// 100 x 100 units, UVs the unit square): a flat grid, and a wavy height field with a Phong tag
// whose angle limit (60 degrees) makes the normal walk test every edge.
//
// BM_Init: the first Init (grid, adjacency, insertion, cache arrays); counter ns_per_polygon.
// BM_Map* / BM_MakeCoords*: one call per layout point, over a 1024 x 1024 raster of the region
// or uniformly random points; `cold` drops every polygon's cached corner data before each batch
// of 65536 points (first hits: normals, scales and their walks are computed), otherwise the
// cache is warm; `vertex` switches per-vertex scale. Counter ns_per_point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "c4d.h"
#include "mapper.h"

namespace {

const int kBatch = 65536;

struct Surface {
  LONG n = 0;
  bool wavy = false;
  PolygonObject* op = nullptr;
  std::vector<Vec2f> uv;
  MapperInfo info;
  ~Surface() { PolygonObject::Free(op); }
};

// The n x n surface, built once per shape and kept for the next benchmark of the same shape.
const Surface& CachedSurface(LONG n, bool wavy) {
  static std::unique_ptr<Surface> cache[2];
  std::unique_ptr<Surface>& s = cache[wavy ? 1 : 0];
  if (s && s->n == n) return *s;
  s.reset(new Surface);
  s->n = n;
  s->wavy = wavy;
  s->op = PolygonObject::Alloc((n + 1) * (n + 1), n * n);
  Vector* p = s->op->GetPointW();
  const Real step = 1.0f / Real(n);
  for (LONG j = 0; j <= n; ++j)
    for (LONG i = 0; i <= n; ++i) {
      const Real x = 100 * step * Real(i), z = -100 * step * Real(j);
      const Real y = wavy ? 8 * std::sin(x * 0.25f) * std::cos(z * 0.2f) : 0;
      p[j * (n + 1) + i] = Vector(x, y, z);
    }
  CPolygon* polys = s->op->GetPolygonW();
  s->uv.resize(size_t(4) * size_t(n) * size_t(n));
  for (LONG r = 0; r < n; ++r)
    for (LONG c = 0; c < n; ++c) {
      const LONG a = r * (n + 1) + c, k = r * n + c;
      polys[k] = CPolygon(a, a + 1, a + n + 2, a + n + 1);
      const Real u0 = step * Real(c), u1 = step * Real(c + 1), v0 = step * Real(r), v1 = step * Real(r + 1);
      Vec2f* t = &s->uv[size_t(4) * size_t(k)];
      t[0] = Vec2f(u0, v0);
      t[1] = Vec2f(u1, v0);
      t[2] = Vec2f(u1, v1);
      t[3] = Vec2f(u0, v1);
      s->info.uvArea += UvPolygonArea(t[0], t[1], t[2], t[3], false);
      s->info.area3d += PolygonArea3D(p[a], p[a + 1], p[a + n + 2], p[a + n + 1], false);
    }
  if (wavy) {
    BaseTag* phong = s->op->MakeTag(Tphong);
    phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE);
    phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, 60 * 3.14159265f / 180);
  }
  s->info.surface = s->op;
  s->info.uv = s->uv.data();
  s->info.polygonCount = n * n;
  s->info.box.Add(0, 0);
  s->info.box.Add(1, 1);
  return *s;
}

UVTrafo Trafo(const Surface& s) { return FitUvTransform(UvRegion(), s.info.box, false); }

// The generator's defaults (the up vector and height factor as the mapper presets them).
BaseContainer Settings(bool perVertex) {
  BaseContainer bc;
  bc.SetLong(4001, 1);
  bc.SetBool(4003, perVertex);
  bc.SetBool(4004, TRUE);
  return bc;
}

void BM_Init(benchmark::State& state) {
  const Surface& s = CachedSurface(LONG(state.range(0)), state.range(1) != 0);
  const UVTrafo trafo = Trafo(s);
  const BaseContainer bc = Settings(false);
  MapperInfo info = s.info;
  for (auto _ : state) {
    Mapper m;
    if (!m.Init(trafo, &info, nullptr, bc)) state.SkipWithError("Init failed");
    benchmark::ClobberMemory();
    m.Free();
  }
  const double polygons = double(s.n) * double(s.n);
  state.counters["ns_per_polygon"] =
      benchmark::Counter(polygons * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::kIs1000);
}

// Forgets every polygon's corner data, as a fresh mapper has none.
void DropCornerData(Mapper& m) {
  MemoryPool::Free(m.bufferPool);
  m.bufferPool = MemoryPool::Alloc();
  std::memset(static_cast<void*>(m.buffers.data), 0, sizeof(Mapper::BufferData*) * size_t(m.buffers.count));
}

// Layout points over the region (-100 .. 100 both ways) at height 1.
std::vector<Vector> Points(bool random) {
  std::vector<Vector> pts;
  pts.reserve(kBatch);
  std::mt19937 rng(11);
  std::uniform_real_distribution<Real> d(-99.9f, 99.9f);
  for (int k = 0; k < kBatch; ++k) {
    if (random) {
      pts.push_back(Vector(d(rng), d(rng), 1));
    } else {
      // Rows of a 1024 x 1024 raster, 64 rows spread over the region.
      const int x = k & 1023, y = (k >> 10) * 16;
      pts.push_back(Vector(-99.9f + 199.8f * (Real(x) + 0.5f) / 1024, -99.9f + 199.8f * (Real(y) + 0.5f) / 1024, 1));
    }
  }
  return pts;
}

template <class Call>
void Mapping(benchmark::State& state, bool random, Call call) {
  const Surface& s = CachedSurface(LONG(state.range(0)), state.range(1) != 0);
  const bool perVertex = state.range(2) != 0, cold = state.range(3) != 0;
  MapperInfo info = s.info;
  Mapper m;
  if (!m.Init(Trafo(s), &info, nullptr, Settings(perVertex))) {
    state.SkipWithError("Init failed");
    m.Free();
    return;
  }
  const std::vector<Vector> pts = Points(random);
  int64_t hits = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      DropCornerData(m);
      state.ResumeTiming();
    }
    for (const Vector& p : pts) hits += call(m, p) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  m.Free();
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.counters["ns_per_point"] = benchmark::Counter(double(state.iterations()) * kBatch,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                      benchmark::Counter::kIs1000);
}

bool MapOne(Mapper& m, const Vector& p) {
  Vector out;
  Real scale;
  const Bool hit = m.Map(p, out, scale);
  benchmark::DoNotOptimize(out);
  return hit != FALSE;
}

bool FrameOne(Mapper& m, const Vector& p) {
  Matrix out;
  Real scale;
  const Bool hit = m.MakeCoords(Matrix(p, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), out, scale);
  benchmark::DoNotOptimize(out);
  return hit != FALSE;
}

void BM_MapRaster(benchmark::State& state) { Mapping(state, false, MapOne); }
void BM_MapRandom(benchmark::State& state) { Mapping(state, true, MapOne); }
void BM_MakeCoordsRaster(benchmark::State& state) { Mapping(state, false, FrameOne); }
void BM_MakeCoordsRandom(benchmark::State& state) { Mapping(state, true, FrameOne); }

// n x n quads: 32^2 ~ 1e3, 100^2 = 1e4, 316^2 ~ 1e5, 1000^2 = 1e6.
const int kSizes[] = {32, 100, 316, 1000};

void Surfaces(benchmark::internal::Benchmark* b) {
  for (int wavy : {0, 1})
    for (int n : kSizes) b->Args({n, wavy});
  b->ArgNames({"n", "wavy"});
}

void MapCases(benchmark::internal::Benchmark* b) {
  for (int wavy : {0, 1})
    for (int n : kSizes)
      for (int vertex : {0, 1})
        for (int cold : {0, 1}) b->Args({n, wavy, vertex, cold});
  b->ArgNames({"n", "wavy", "vertex", "cold"});
}

BENCHMARK(BM_Init)->Apply(Surfaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapRaster)->Apply(MapCases);
BENCHMARK(BM_MapRandom)->Apply(MapCases);
BENCHMARK(BM_MakeCoordsRaster)->Apply(MapCases);
BENCHMARK(BM_MakeCoordsRandom)->Apply(MapCases);

}  // namespace
