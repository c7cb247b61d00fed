// The UV mesh of a 512 x 512 quad grid whose UVs are cut every 64 columns (UVWtoPolymesh inside
// SetupUVWObject, measuring on), and an evaluation of the UV copy tag that finds nothing changed:
// two checksums and no allocation. Counters: points of the UV mesh; allocations per unchanged
// evaluation (must be 0).
#include <benchmark/benchmark.h>

#include "durnetids.h"
#include "hostctl.h"
#include "testmeshes.h"
#include "uvcopytag.h"
#include "uvmeshobject.h"

namespace {

constexpr LONG kSide = 512, kSeamEvery = 64;

// The grid with UVs that shift by 1/520 at every 64th column, so each cut splits its points.
PolygonObject* SeamedGrid() {
  PolygonObject* op = testmeshes::MakePolygonObject(testmeshes::Grid(kSide, kSide), "Grid");
  UVWTag* uvw = op ? static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, kSide * kSide)) : nullptr;
  if (!uvw) return op;
  UVWStruct* s = static_cast<UVWStruct*>(uvw->GetDataAddressW());
  const Real du = 1.0f / Real(kSide + kSide / kSeamEvery), dv = 1.0f / Real(kSide);
  for (LONG y = 0; y < kSide; ++y)
    for (LONG x = 0; x < kSide; ++x) {
      const Real shift = Real(x / kSeamEvery);
      const auto uv = [&](LONG cx, LONG cy) { return Vector((Real(cx) + shift) * du, Real(cy) * dv, 0); };
      s[y * kSide + x] = UVWStruct(uv(x, y), uv(x + 1, y), uv(x + 1, y + 1), uv(x, y + 1));
    }
  return op;
}

void UVMesh(benchmark::State& state) {
  PolygonObject* source = SeamedGrid();
  PolygonObject* mesh = PolygonObject::Alloc(0, 0);
  if (!source || !source->GetTag(Tuvw) || !mesh) {
    state.SkipWithError("out of memory");
    return;
  }
  UVWTag* uvw = static_cast<UVWTag*>(source->GetTag(Tuvw));
  for (auto _ : state) {
    UVMeshInfo info;
    if (!SetupUVWObject(mesh, source, uvw, TRUE, info)) state.SkipWithError("SetupUVWObject failed");
    benchmark::DoNotOptimize(info.uvArea);
  }
  state.counters["points"] = mesh->GetPointCount();
  PolygonObject::Free(mesh);
  PolygonObject::Free(source);
}
BENCHMARK(UVMesh)->Unit(benchmark::kMillisecond);

void UnchangedTag(benchmark::State& state) {
  static const bool registered =
      RegisterTagPlugin(ID_UVCOPYTAG, String("UV Copy"), 0x20000009, UVCopyTag::Alloc, String(), String(), 0);
  BaseDocument* doc = BaseDocument::Alloc();
  PolygonObject* source = SeamedGrid();
  PolygonObject* mesh = PolygonObject::Alloc(0, 0);
  TextureTag* tex = TextureTag::Alloc();
  BaseTag* tag = registered ? BaseTag::Alloc(ID_UVCOPYTAG) : nullptr;
  if (!doc || !source || !mesh || !tex || !tag) {
    state.SkipWithError("no scene");
    return;
  }
  UVMeshInfo info;
  SetupUVWObject(mesh, source, static_cast<UVWTag*>(source->GetTag(Tuvw)), FALSE, info);
  tex->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_FLAT);
  mesh->InsertTag(tex);
  mesh->InsertTag(tag, tex);
  tag->GetDataInstance()->SetLink(UVCOPYTAG_LINK, source);
  doc->InsertObject(source, nullptr, nullptr);
  doc->InsertObject(mesh, nullptr, nullptr);
  TagData* data = static_cast<TagData*>(tag->GetNodeData());
  data->Execute(tag, doc, mesh, nullptr, 0, 0);  // the first evaluation records
  hostctl::ResetAllocator();
  for (auto _ : state) benchmark::DoNotOptimize(data->Execute(tag, doc, mesh, nullptr, 0, 0));
  state.counters["allocations"] = benchmark::Counter(Real(hostctl::AllocationCount()), benchmark::Counter::kAvgIterations);
  BaseDocument::Free(doc);
}
BENCHMARK(UnchangedTag);

}  // namespace
