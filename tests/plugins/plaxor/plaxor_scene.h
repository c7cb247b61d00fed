// What the plaxor tests share: the generator and the tag registered in this process (with the
// plug-in's own descriptions), and the UV-mapped quads they cache.
#pragma once

#include <gtest/gtest.h>

#include "agenerator.h"
#include "c4d.h"
#include "plaxorids.h"
#include "tuvmapdata.h"

namespace plaxortest {

// Registers the generator and the tag as the module does, with the descriptions of the plug-in's
// res folder (in-process registrations have no folder, so no icon). Once per process.
inline void Register() {
  static const bool done = [] {
    if (!resource.Init(Filename(PLAXOR_PLUGIN_SOURCE))) return false;
    // The descriptions under ids of their own, so that the classes below find them by name.
    return RegisterDescription(1999601, "Oagenerator", &resource) && RegisterDescription(1999602, "Tplaxor", &resource) &&
           RegisterObjectPlugin(ID_AGENERATOR, "Plaxor", OBJECT_GENERATOR | OBJECT_INPUT, AGenerator::Alloc,
                                "Oagenerator", "", 1) &&
           RegisterTagPlugin(ID_TUVMAP, "Plaxor Override", TUVMAP_INFO, TuvmapData::Alloc, "Tplaxor", "", 0);
  }();
  ASSERT_TRUE(done);
}

inline AGenerator* Gen(BaseObject* op) { return static_cast<AGenerator*>(op->GetNodeData()); }

// The quad F1 from (-50, 0, 50) to (50, 0, -50) in the x-z plane, whose UVs (0, 0) .. (1, 1) run
// with x and against z, split into n x n polygons: polygon k covers column k % n and row k / n,
// so the first row lies at v < 1 / n. UV area 1, 3D area 10000.
inline PolygonObject* UvQuads(LONG n = 1, const char* name = "F1") {
  PolygonObject* op = PolygonObject::Alloc((n + 1) * (n + 1), n * n);
  UVWTag* uvw = UVWTag::Alloc(n * n);
  if (!op || !uvw) return nullptr;
  op->SetName(name);
  Vector* p = op->GetPointW();
  const Real step = 1.0f / Real(n);
  for (LONG j = 0; j <= n; ++j)
    for (LONG i = 0; i <= n; ++i) p[j * (n + 1) + i] = Vector(-50 + 100 * step * Real(i), 0, 50 - 100 * step * Real(j));
  CPolygon* polys = op->GetPolygonW();
  for (LONG r = 0; r < n; ++r)
    for (LONG c = 0; c < n; ++c) {
      const LONG a = r * (n + 1) + c;
      polys[r * n + c] = CPolygon(a, a + 1, a + n + 2, a + n + 1);
      const Real u0 = step * Real(c), u1 = step * Real(c + 1), v0 = step * Real(r), v1 = step * Real(r + 1);
      uvw->Set(r * n + c, UVWStruct(Vector(u0, v0, 0), Vector(u1, v0, 0), Vector(u1, v1, 0), Vector(u0, v1, 0)));
    }
  op->InsertTag(uvw);
  return op;
}

// A polygon object in the x-y plane: the quad (0, 0) (200, 0) (200, 200) (0, 200), or with tri a
// triangle, as a UV object lays it out.
inline PolygonObject* LayoutQuad(bool tri = false, const char* name = "U") {
  PolygonObject* op = PolygonObject::Alloc(4, 1);
  if (!op) return nullptr;
  op->SetName(name);
  Vector* p = op->GetPointW();
  p[0] = Vector(0, 0, 0);
  p[1] = Vector(200, 0, 0);
  p[2] = Vector(200, 200, 0);
  p[3] = Vector(0, 200, 0);
  op->GetPolygonW()[0] = tri ? CPolygon(0, 1, 2) : CPolygon(0, 1, 2, 3);
  return op;
}

// A document with one generator at its top, registered and made as the host makes it.
class GeneratorScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Register();
    doc = BaseDocument::Alloc();
    ASSERT_NE(doc, nullptr);
    gen = BaseObject::Alloc(ID_AGENERATOR);
    ASSERT_NE(gen, nullptr);
    doc->InsertObject(gen, nullptr, nullptr);
    bc = gen->GetDataInstance();
  }
  void TearDown() override { BaseDocument::Free(doc); }

  BaseDocument* doc = nullptr;
  BaseObject* gen = nullptr;
  BaseContainer* bc = nullptr;
};

inline MyHHelp HelpFor(BaseObject* gen, BaseDocument* doc) {
  MyHHelp hh;
  hh.mg = gen->GetMg();
  hh.doc = doc;
  return hh;
}

}  // namespace plaxortest
