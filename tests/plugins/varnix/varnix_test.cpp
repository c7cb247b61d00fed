// The clipboard commands as the user drives them: objects selected in a document, Copy and Paste
// picked from the menu, through the loaded module.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_dialog.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"
#include "module_copy.h"
#include "plugin_paths.h"
#include "testmeshes.h"

namespace {

// The plugin ids of the three menu commands, used to pick them and to look up their registrations.
constexpr LONG kCopy = 1020242, kPaste = 1020243, kPasteSelected = 1020244;

// Expands each selected range a..b into single indices, in order; an empty selection gives an
// empty list.
std::vector<LONG> Indices(const BaseSelect& s) {
  std::vector<LONG> out;
  LONG a, b;
  for (LONG i = 0; s.GetRange(i, &a, &b); ++i)
    for (LONG k = a; k <= b; ++k) out.push_back(k);
  return out;
}
using Idx = std::vector<LONG>;

// Everything a paste may touch on an object, for comparing before and after bit for bit.
struct ObjectState {
  // Point and polygon arrays are left out here; the tests compare those separately with memcmp.
  std::vector<std::string> tags;  // type, name and content of each tag, in order
  Idx pointS, polygonS, edgeS;
  std::vector<std::vector<ULONG>> ngons;
  bool hasNgonTable = false;
  Matrix ml;
  friend bool operator==(const ObjectState& a, const ObjectState& b) {
    return a.tags == b.tags && a.pointS == b.pointS && a.polygonS == b.polygonS && a.edgeS == b.edgeS &&
           a.ngons == b.ngons && a.hasNgonTable == b.hasNgonTable && a.ml == b.ml;
  }
};

// A zero length gives an empty string without reading p.
std::string Bytes(const void* p, size_t n) { return n ? std::string(static_cast<const char*>(p), n) : std::string(); }

ObjectState StateOf(PolygonObject* op) {
  ObjectState s;
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) {
    std::string d = std::to_string(t->GetType()) + "/" + t->GetName().std() + "/";
    if (const VariableTag* v = dynamic_cast<const VariableTag*>(t))
      d += Bytes(v->GetDataAddressR(), size_t(v->GetDataCount()) * size_t(VariableTag::ElementSize(t->GetType())));
    if (const SelectionTag* st = dynamic_cast<const SelectionTag*>(t))
      for (LONG i : Indices(*st->GetBaseSelect())) d += std::to_string(i) + ",";
    if (HNWeightTag* hn = dynamic_cast<HNWeightTag*>(t)) {
      HNData w;
      if (hn->GetTagData(&w))
        d += Bytes(w.pointWeight, size_t(w.pointCount) * 4) + Bytes(w.polygonWeight, size_t(w.polygonCount) * 16) +
             (*w.changed ? "changed" : "");
    }
    s.tags.push_back(d);
  }
  s.pointS = Indices(*op->GetPointS());
  s.polygonS = Indices(*op->GetPolygonS());
  s.edgeS = Indices(*op->GetEdgeS());
  // Whether the ngon table exists is recorded separately from its contents, so creating an empty
  // table counts as a change.
  s.hasNgonTable = op->GetNgonBase() != nullptr;
  for (LONG i = 0; i < op->GetNgonCount(); ++i) {
    const Pgon* g = op->GetNgonBase()->GetNgon(i);
    std::vector<ULONG> words;
    // An ngon is recorded by its edge numbers, in order.
    for (LONG k = 0; k < g->GetCount(); ++k) words.push_back(g->GetEdge()[k].edgeIndex);
    s.ngons.push_back(words);
  }
  s.ml = op->GetMl();
  return s;
}

VariableTag* NamedVariableTag(BaseObject* op, LONG type, LONG count, const char* name) {
  VariableTag* t = op->MakeVariableTag(type, count);
  t->SetName(name);
  return t;
}

SelectionTag* NamedSelectionTag(BaseObject* op, LONG type, const char* name, const Idx& indices) {
  SelectionTag* t = static_cast<SelectionTag*>(op->MakeTag(type));
  t->SetName(name);
  for (LONG i : indices) t->GetBaseSelect()->Select(i);
  return t;
}

// Returns the first tag of that type and exact name, or null if there is none.
BaseTag* FindNamed(BaseObject* op, LONG type, const char* name) {
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext()))
    if (t->GetType() == type && t->GetName().std() == name) return t;
  return nullptr;
}

LONG CountTags(BaseObject* op, LONG type) {
  LONG n = 0;
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) n += t->GetType() == type;
  return n;
}

// True once a module whose path holds that name has been loaded, so SetUp loads it only once for
// the whole suite.
bool ModuleLoaded() {
  for (const std::string& p : hostctl::LoadedPlugins())
    if (p.find("varnix-R110") != std::string::npos) return true;
  return false;
}

class Varnix : public ::testing::Test {
 protected:
  BaseDocument* doc = nullptr;

  void SetUp() override {
    if (!ModuleLoaded()) {
      // Fails the test if the module cannot be loaded.
      ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath("varnix")));
    }
    hostctl::SendPluginMessage(C4DPL_MSG_ENDACTIVITY, nullptr);  // an empty clipboard to start
    hostctl::ClearInputState();
    doc = BaseDocument::Alloc();
    InsertBaseDocument(doc);
    SetActiveDocument(doc);
  }
  void TearDown() override {
    hostctl::ClearInputState();
    hostctl::FreeAllDocuments();
  }

  // S: a quad and a degenerate quad at (100, 0, 0) with selections, a "Weight" vertex map
  // (0.25 per point index) and a "UVW" tag.
  PolygonObject* AddSource(const char* name = "S") {
    // Five points and two polygons; the second polygon repeats point 2, so it is a triangle stored
    // as a quad.
    PolygonObject* s = PolygonObject::Alloc(5, 2);
    s->SetName(name);
    Vector* p = s->GetPointW();
    p[0] = Vector(0, 0, 0);
    p[1] = Vector(10, 0, 0);
    p[2] = Vector(10, 10, 0);
    p[3] = Vector(0, 10, 0);
    p[4] = Vector(20, 0, 0);
    s->GetPolygonW()[0] = CPolygon(0, 1, 2, 3);
    s->GetPolygonW()[1] = CPolygon(1, 4, 2, 2);
    // Selections: polygon 1, points 0 and 4, and edge 5 (side 1 of polygon 1).
    s->GetPolygonS()->Select(1);
    s->GetPointS()->Select(0);
    s->GetPointS()->Select(4);
    s->GetEdgeS()->Select(5);
    // Point j gets weight 0.25 × j, so the weights run 0, 0.25, 0.5, 0.75, 1.
    Real* w = static_cast<Real*>(NamedVariableTag(s, Tvertexmap, 5, "Weight")->GetDataAddressW());
    for (LONG j = 0; j < 5; ++j) w[j] = 0.25f * Real(j);
    UVWTag* uvw = static_cast<UVWTag*>(NamedVariableTag(s, Tuvw, 2, "UVW"));
    uvw->Set(0, UVWStruct(Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0)));
    uvw->Set(1, UVWStruct(Vector(0.5f, 0, 0), Vector(0.75f, 0, 0), Vector(0.5f, 0.5f, 0), Vector(0.5f, 0.5f, 0)));
    // The local matrix places S at (100, 0, 0) in the world.
    s->SetMl(MatrixMove(Vector(100, 0, 0)));
    doc->InsertObject(s, nullptr, nullptr);
    return s;
  }

  // T: a cube of 8 points and 6 quads, moved by (0, 50, 0) and scaled by 2, with selections of
  // its own.
  PolygonObject* AddTarget(const char* name = "T", const Matrix& mg = MatrixMove(Vector(0, 50, 0)) * MatrixScale(Vector(2, 2, 2))) {
    PolygonObject* t = testmeshes::MakePolygonObject(testmeshes::Cube(Vector(10, 10, 10)), name);
    t->SetMl(mg);
    // The target's own selections are polygon 0, point 1 and edge 2, so each test can check that
    // they survive next to the pasted ones.
    t->GetPolygonS()->Select(0);
    t->GetPointS()->Select(1);
    t->GetEdgeS()->Select(2);
    doc->InsertObject(t, nullptr, nullptr);
    return t;
  }

  // A pentagon (one n-gon over a fan of three triangles) at the origin.
  PolygonObject* AddPentagon() {
    std::string error;
    PolygonObject* p = hostctl::ReadObjText("v 0 0 0\nv 2 0 0\nv 3 2 0\nv 1 3 0\nv -1 2 0\nf 1 2 3 4 5\n", "p.obj", &error);
    EXPECT_NE(p, nullptr) << error;
    // Only a successfully read object is inserted; callers check for null.
    if (p) doc->InsertObject(p, nullptr, nullptr);
    return p;
  }

  // A subdivision weight tag on op, its weights sized to op (as a tag in use is).
  static HNData AddWeights(PolygonObject* op, const char* name) {
    HNWeightTag* hn = static_cast<HNWeightTag*>(op->MakeTag(Thnweight));
    hn->SetName(name);
    HNData w;
    // Reading the tag data sizes the weight arrays to op's points and polygons; the returned
    // arrays are the tag's own.
    EXPECT_TRUE(hn->GetTagData(&w));
    return w;
  }

  void Select(std::initializer_list<BaseObject*> objects) {
    // Clears the active objects first, so exactly the listed objects end up selected; an empty
    // list selects nothing.
    doc->SetActiveObject(nullptr);
    for (BaseObject* op : objects) doc->SetActiveObject(op, SELECTION_ADD);
  }
  Bool Pick(LONG id) { return hostctl::PickCommand(id, doc); }
  // The enable state of the Paste command for the current document.
  LONG PasteState() { return FindPluginRecord(kPaste)->GetCommand()->GetState(doc); }
  void CopyObjects(std::initializer_list<BaseObject*> objects) {
    Select(objects);
    ASSERT_TRUE(Pick(kCopy));
  }
  Bool PasteInto(std::initializer_list<BaseObject*> targets, LONG command = kPaste) {
    Select(targets);
    return Pick(command);
  }
};

TEST_F(Varnix, PastesTheCopiedMeshWhereItWasInTheWorld) {
  PolygonObject* s = AddSource();
  PolygonObject* t = AddTarget();
  CopyObjects({s});
  ASSERT_TRUE(PasteInto({t}));

  // 8 + 5 points and 6 + 2 polygons.
  ASSERT_EQ(t->GetPointCount(), 13);
  ASSERT_EQ(t->GetPolygonCount(), 8);
  // Pasted points keep their world place. Source point 0 is at world (100, 0, 0); the target's
  // move (0, 50, 0) and scale 2 give ((100, 0, 0) − (0, 50, 0)) / 2 = (50, −25, 0).
  const Vector pasted[] = {Vector(50, -25, 0), Vector(55, -25, 0), Vector(55, -20, 0), Vector(50, -20, 0), Vector(60, -25, 0)};
  for (LONG j = 0; j < 5; ++j) ExpectNear(t->GetPointR()[8 + j], pasted[j], 1e-4);
  // Corners shift by the target's 8 points.
  EXPECT_EQ(t->GetPolygonR()[6], CPolygon(8, 9, 10, 11));
  EXPECT_EQ(t->GetPolygonR()[7], CPolygon(9, 12, 10, 10));
  // The source's selections are shifted and added to the target's: polygon 1 + 6 = 7, points 0 + 8
  // and 4 + 8, and edge 5 becomes (1 + 6) × 4 + 1 = 29.
  EXPECT_EQ(Indices(*t->GetPolygonS()), (Idx{0, 7}));
  EXPECT_EQ(Indices(*t->GetPointS()), (Idx{1, 8, 12}));
  EXPECT_EQ(Indices(*t->GetEdgeS()), (Idx{2, 29}));

  const VariableTag* weight = static_cast<VariableTag*>(FindNamed(t, Tvertexmap, "Weight"));
  ASSERT_NE(weight, nullptr);
  ASSERT_EQ(weight->GetDataCount(), 13);
  const Real* w = static_cast<const Real*>(weight->GetDataAddressR());
  // The target had no Weight map, so the new one gives its 8 points 0 and the pasted points the
  // source's values.
  const Real expected[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1};
  for (LONG j = 0; j < 13; ++j) EXPECT_EQ(w[j], expected[j]) << j;
  const UVWTag* uvw = static_cast<UVWTag*>(FindNamed(t, Tuvw, "UVW"));
  ASSERT_NE(uvw, nullptr);
  ASSERT_EQ(uvw->GetDataCount(), 8);
  const UVWTag* from = static_cast<UVWTag*>(s->GetTag(Tuvw));
  // The pasted polygons land at 6 and 7 in the new UVW tag, with the source's coordinates; the
  // target's own polygons get zero coordinates.
  for (LONG i = 0; i < 2; ++i) {
    EXPECT_TRUE(uvw->Get(6 + i).b == from->Get(i).b) << i;
    EXPECT_TRUE(uvw->Get(6 + i).c == from->Get(i).c) << i;
  }
  EXPECT_TRUE(uvw->Get(0).b == Vector());
  // The source is left alone.
  EXPECT_EQ(s->GetPointCount(), 5);
  EXPECT_EQ(s->GetDocument(), doc);
}

TEST_F(Varnix, PasteSelectedAndShiftSelectThePastedPolygons) {
  const struct {
    const char* name;
    LONG command;
    bool shift;
    Idx polygons;
  } cases[] = {
      {"Paste", kPaste, false, {0, 7}},
      {"Paste with Shift held", kPaste, true, {0, 6, 7}},
      {"Paste Selected", kPasteSelected, false, {0, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolygonObject* s = AddSource();
    PolygonObject* t = AddTarget();
    CopyObjects({s});
    hostctl::SetKeyState(BFM_INPUT_KEYBOARD, KEY_SHIFT_STATE, c.shift);
    ASSERT_TRUE(PasteInto({t}, c.command));
    EXPECT_EQ(Indices(*t->GetPolygonS()), c.polygons);
    hostctl::ClearInputState();
    // Each case starts with a new document, so the targets of one case do not carry over into the
    // next.
    hostctl::FreeAllDocuments();
    doc = BaseDocument::Alloc();
    InsertBaseDocument(doc);
  }
}

TEST_F(Varnix, PastedPointsKeepTheirWorldPlaceUnderAnyTargetMatrix) {
  const struct {
    const char* name;
    Matrix mg;
  } cases[] = {
      {"identity", Matrix()},
      {"moved", MatrixMove(Vector(-30, 7, 12))},
      {"turned", MatrixRotY(0.9f) * MatrixRotX(0.4f)},
      {"unevenly scaled", MatrixMove(Vector(1, 2, 3)) * MatrixRotZ(0.3f) * MatrixScale(Vector(0.5f, 4, 2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolygonObject* s = AddSource();
    // A turned source as well, so both matrices matter in the world check.
    s->SetMl(MatrixMove(Vector(100, 0, 0)) * MatrixRotZ(0.25f));
    PolygonObject* t = AddTarget("T", c.mg);
    CopyObjects({s});
    ASSERT_TRUE(PasteInto({t}));
    // The target's world matrix times each pasted point must equal the source's world point, for
    // every target matrix in the table.
    for (LONG j = 0; j < 5; ++j) ExpectNear(t->GetMg() * t->GetPointR()[8 + j], s->GetMg() * s->GetPointR()[j], 1e-4);
    BaseObject* gone = s;
    BaseObject::Free(gone);
    gone = t;
    BaseObject::Free(gone);
  }
  // A singular target: the pasted points are the world points.
  PolygonObject* s = AddSource();
  PolygonObject* flat = AddTarget("flat", MatrixScale(Vector(1, 0, 1)));
  CopyObjects({s});
  ASSERT_TRUE(PasteInto({flat}));
  // A target matrix with no inverse leaves the pasted points as plain world coordinates.
  for (LONG j = 0; j < 5; ++j) ExpectNear(flat->GetPointR()[8 + j], s->GetMg() * s->GetPointR()[j], 1e-5);
}

TEST_F(Varnix, CarriesTheDataOfSameNamedTags) {
  PolygonObject* s = AddSource();
  PolygonObject* t = AddTarget();
  NamedSelectionTag(s, Tpointselection, "pts", {1, 2});
  NamedSelectionTag(s, Tpolygonselection, "polys", {0});
  NamedSelectionTag(s, Tedgeselection, "edges", {5, 6});
  // The target already has a "polys" selection, so the source's same-named tag merges into it
  // instead of adding a second one.
  NamedSelectionTag(t, Tpolygonselection, "polys", {3});
  // A map whose count does not match its object's points carries nothing.
  NamedVariableTag(s, Tvertexmap, 3, "short");
  HNData w = AddWeights(s, "weights");
  // The source's weights: 5 point weights and 8 polygon weights, four for each of its 2 polygons.
  for (LONG i = 0; i < 5; ++i) w.pointWeight[i] = 0.1f * Real(i + 1);
  for (LONG i = 0; i < 8; ++i) w.polygonWeight[i] = 0.05f * Real(i + 1);
  CopyObjects({s});
  ASSERT_TRUE(PasteInto({t}));

  // Shifted by 8 points: {1, 2} becomes {9, 10}.
  EXPECT_EQ(Indices(*static_cast<SelectionTag*>(FindNamed(t, Tpointselection, "pts"))->GetBaseSelect()), (Idx{9, 10}));
  // The target's 3 stays, and the source's 0 is shifted by 6 polygons to 6.
  EXPECT_EQ(Indices(*static_cast<SelectionTag*>(FindNamed(t, Tpolygonselection, "polys"))->GetBaseSelect()), (Idx{3, 6}));
  // Edges 5 and 6 are sides 1 and 2 of polygon 1; with polygon 7 they become 29 and 30.
  EXPECT_EQ(Indices(*static_cast<SelectionTag*>(FindNamed(t, Tedgeselection, "edges"))->GetBaseSelect()), (Idx{29, 30}));
  EXPECT_EQ(CountTags(t, Tpolygonselection), 1);
  const VariableTag* shortMap = static_cast<VariableTag*>(FindNamed(t, Tvertexmap, "short"));
  ASSERT_NE(shortMap, nullptr);
  const Real* m = static_cast<const Real*>(shortMap->GetDataAddressR());
  // The short map is made on the target but carries only zeros.
  for (LONG j = 0; j < shortMap->GetDataCount(); ++j) EXPECT_EQ(m[j], 0.0f);
  HNWeightTag* pastedWeights = static_cast<HNWeightTag*>(FindNamed(t, Thnweight, "weights"));
  ASSERT_NE(pastedWeights, nullptr);
  HNData p;
  ASSERT_TRUE(pastedWeights->GetTagData(&p));
  ASSERT_EQ(p.pointCount, 13);
  ASSERT_EQ(p.polygonCount, 8);
  EXPECT_TRUE(*p.changed);
  for (LONG i = 0; i < 8; ++i) EXPECT_EQ(p.pointWeight[i], 0.0f);
  for (LONG i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(p.pointWeight[8 + i], 0.1f * Real(i + 1));
  // The target's 6 polygons take 24 zero weights, then the source's 8 follow at 24 onwards.
  for (LONG i = 0; i < 24; ++i) EXPECT_EQ(p.polygonWeight[i], 0.0f);
  for (LONG i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(p.polygonWeight[24 + i], 0.05f * Real(i + 1));
}

TEST_F(Varnix, MadeTagsTakeTheSourceNameAndUnnamedTagsGetNone) {
  PolygonObject* s = AddSource();
  NamedSelectionTag(s, Tpointselection, "", {0});
  PolygonObject* t = AddTarget();
  CopyObjects({s});
  ASSERT_TRUE(PasteInto({t}));
  ASSERT_TRUE(PasteInto({t}));
  // The unnamed point selection leads to no tag on the target.
  EXPECT_EQ(CountTags(t, Tpointselection), 0);
  EXPECT_EQ(CountTags(t, Tvertexmap), 1);
  EXPECT_EQ(CountTags(t, Tuvw), 1);
  const VariableTag* weight = static_cast<VariableTag*>(FindNamed(t, Tvertexmap, "Weight"));
  // The second paste reuses the same-named map made by the first: 8 + 5 + 5 = 18 points, and the
  // last pasted point's weight is 1.
  ASSERT_EQ(weight->GetDataCount(), 18);
  EXPECT_EQ(static_cast<const Real*>(weight->GetDataAddressR())[17], 1.0f);
}

TEST_F(Varnix, NgonsArePastedOverTheirPolygonsAndWrittenBackWhole) {
  std::string error;
  PolygonObject* strip = hostctl::ReadObjText(
      "o Strip\nv 0 0 0\nv 2 0 0\nv 3 2 0\nv 1 3 0\nv -1 2 0\nv 4 0 0\nv 4 2 0\nf 1 2 3 4 5\nf 2 6 7 3\n", "strip.obj", &error);
  ASSERT_NE(strip, nullptr) << error;
  doc->InsertObject(strip, nullptr, nullptr);
  PolygonObject* t = AddTarget("T", Matrix());
  CopyObjects({strip});
  ASSERT_TRUE(PasteInto({t}));
  // The pentagon is stored as three triangles plus the quad, so the target gains 4 polygons.
  ASSERT_EQ(t->GetPolygonCount(), 6 + 4);
  ASSERT_EQ(t->GetNgonCount(), 1);
  const Pgon* g = t->GetNgonBase()->GetNgon(0);
  const Pgon* original = strip->GetNgonBase()->GetNgon(0);
  ASSERT_EQ(g->GetCount(), 5);
  for (LONG k = 0; k < 5; ++k) {
    // The ngon's edges point at its polygons shifted by the target's 6, with the same sides.
    EXPECT_EQ(g->GetEdge()[k].GetPolygon(), original->GetEdge()[k].GetPolygon() + 6) << k;
    EXPECT_EQ(g->GetEdge()[k].GetSide(), original->GetEdge()[k].GetSide()) << k;
  }
  ASSERT_TRUE(t->GetNgonBase()->InitMap());
  // Polygon 7 is the second triangle of the pasted fan, so it belongs to ngon 0; the target's own
  // polygon 5 belongs to none.
  EXPECT_EQ(t->GetNgonBase()->GetPolygonNgon(7), 0);
  EXPECT_EQ(t->GetNgonBase()->GetPolygonNgon(5), -1);
  std::string text;
  ASSERT_TRUE(hostctl::WriteObjText(t, &text, &error)) << error;
  // Written back, the strip's points start at 9, after the target's 8: the pentagon is one
  // five-corner face, and its quad 2 6 7 3 becomes 10 14 15 11.
  EXPECT_NE(text.find("f 9 10 11 12 13\nf 10 14 15 11\n"), std::string::npos) << text;
}

TEST_F(Varnix, PastesIntoEverySelectedTarget) {
  PolygonObject* s = AddSource();
  PolygonObject* t1 = AddTarget("T1");
  PolygonObject* t2 = AddTarget("T2", Matrix());
  t2->InsertUnder(t1);  // a selected child gets it too
  CopyObjects({s});
  ASSERT_TRUE(PasteInto({t1, t2}));
  EXPECT_EQ(t1->GetPointCount(), 13);
  EXPECT_EQ(t2->GetPointCount(), 13);
  // T2 has an identity local matrix under T1, so it shares T1's world place; source point 4 still
  // lands at world (120, 0, 0).
  ExpectNear(t2->GetMg() * t2->GetPointR()[12], Vector(120, 0, 0), 1e-4);
  // Two targets pasted into, two undo steps.
  EXPECT_EQ(doc->GetUndoCount(), 2);
}

TEST_F(Varnix, CopyOfNothingEmptiesTheClipboardAndCopyRecordsNoUndo) {
  PolygonObject* s = AddSource();
  PolygonObject* t = AddTarget();
  Select({t});
  EXPECT_EQ(PasteState(), CMD_DISABLED);  // an empty clipboard
  CopyObjects({s});
  EXPECT_EQ(doc->GetUndoCount(), 0);
  Select({});
  EXPECT_EQ(PasteState(), CMD_DISABLED);  // no target
  Select({t});
  EXPECT_EQ(PasteState(), CMD_ENABLED);
  // A copy with nothing selected empties the clipboard; it does not keep the earlier copy.
  CopyObjects({});
  Select({t});
  EXPECT_EQ(PasteState(), CMD_DISABLED);
  // With an empty clipboard the command reports failure and leaves the target alone.
  EXPECT_FALSE(Pick(kPaste));
  EXPECT_EQ(t->GetPointCount(), 8);
  EXPECT_EQ(doc->GetUndoCount(), 0);
}

TEST_F(Varnix, OneUndoRestoresTheTargetBitForBit) {
  PolygonObject* strip = AddPentagon();
  ASSERT_NE(strip, nullptr);
  PolygonObject* s = AddSource();
  AddWeights(s, "weights");
  PolygonObject* t = AddTarget();
  NamedSelectionTag(t, Tpolygonselection, "polys", {3});
  AddWeights(t, "weights").pointWeight[2] = 0.5f;
  const ObjectState before = StateOf(t);
  const std::vector<Vector> points(t->GetPointR(), t->GetPointR() + 8);
  const std::vector<CPolygon> polygons(t->GetPolygonR(), t->GetPolygonR() + 6);
  CopyObjects({s, strip});
  ASSERT_TRUE(PasteInto({t}));
  // Two copied objects: 8 + 5 + 5 points.
  ASSERT_EQ(t->GetPointCount(), 13 + 5);
  ASSERT_TRUE(doc->DoUndo());
  // The single undo restores tags, selections, ngons and matrix; the lines below check the point
  // and polygon bytes as well.
  EXPECT_TRUE(StateOf(t) == before);
  ASSERT_EQ(t->GetPointCount(), 8);
  ASSERT_EQ(t->GetPolygonCount(), 6);
  EXPECT_EQ(std::memcmp(t->GetPointR(), points.data(), 8 * sizeof(Vector)), 0);
  EXPECT_EQ(std::memcmp(t->GetPolygonR(), polygons.data(), 6 * sizeof(CPolygon)), 0);
  EXPECT_EQ(doc->GetUndoCount(), 0);
}

TEST_F(Varnix, RefusesAClipboardPolygonOutsideItsPoints) {
  PolygonObject* s = AddSource();
  s->GetPolygonW()[1] = CPolygon(1, 5, 2, 2);  // point 5 is not S's
  PolygonObject* ok = AddSource("fine");
  PolygonObject* t = AddTarget();
  // Only the second copied object is bad, yet the whole paste is refused, including the valid
  // piece.
  CopyObjects({ok, s});
  const ObjectState before = StateOf(t);
  EXPECT_FALSE(PasteInto({t}));
  EXPECT_TRUE(StateOf(t) == before);
  EXPECT_EQ(t->GetPointCount(), 8);
  EXPECT_EQ(t->GetPolygonCount(), 6);
  EXPECT_EQ(doc->GetUndoCount(), 0);
}

TEST_F(Varnix, CopyUnderShortMemoryKeepsTheOldClipboardAndLeaksNothing) {
  PolygonObject* s = AddSource();
  PolygonObject* t = AddTarget();
  CopyObjects({s});
  const LLONG blocks = hostctl::OutstandingBlocks();
  // Each round tries a copy of T while allocations fail. A failed copy must leave S's copy in the
  // clipboard.
  hostctl::SweepAllocationFailures([&](LLONG) {
    Select({t});
    const Bool copied = Pick(kCopy);
    // Failing stops before the probe, so the probe's own paste always succeeds and shows only what
    // the clipboard holds.
    hostctl::StopFailing();
    // What the clipboard holds shows in a paste: T's 8 points after a copy, S's 5 before.
    PolygonObject* probe = PolygonObject::Alloc(0, 0);
    doc->InsertObject(probe, nullptr, nullptr);
    ASSERT_TRUE(PasteInto({probe}));
    EXPECT_EQ(probe->GetPointCount(), copied ? 8 : 5);
    BaseObject* gone = probe;
    BaseObject::Free(gone);
    // Undoing and copying S again restores the starting state for the next round.
    doc->DoUndo();
    CopyObjects({s});
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
}

TEST_F(Varnix, PasteUnderShortMemoryIsDoneOrLeavesTheTargetAlone) {
  PolygonObject* strip = AddPentagon();
  ASSERT_NE(strip, nullptr);
  PolygonObject* s = AddSource();
  // Weights sized before the copy: a clipboard tag would size its weights on first use, and
  // those blocks would count as taken.
  AddWeights(s, "weights");
  NamedSelectionTag(s, Tedgeselection, "edges", {5});
  PolygonObject* t = AddTarget();
  CopyObjects({s, strip});
  const ObjectState before = StateOf(t);
  const LLONG blocks = hostctl::OutstandingBlocks();
  hostctl::SweepAllocationFailures([&](LLONG) {
    // A paste either completes, with exactly one undo step that is then undone, or leaves the
    // target unchanged with no undo step at all.
    const Bool pasted = PasteInto({t});
    hostctl::StopFailing();
    if (pasted) {
      EXPECT_EQ(t->GetPointCount(), 13 + 5);
      EXPECT_EQ(t->GetNgonCount(), 1);
      EXPECT_EQ(doc->GetUndoCount(), 1);
      ASSERT_TRUE(doc->DoUndo());
    }
    EXPECT_EQ(doc->GetUndoCount(), 0);
    EXPECT_EQ(t->GetPointCount(), 8);
    EXPECT_TRUE(StateOf(t) == before);
  });
  // No block taken during the sweep may be left over.
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
}

TEST_F(Varnix, MessageEndActivityFreesTheClipboard) {
  PolygonObject* s = AddSource();
  const LLONG blocks = hostctl::OutstandingBlocks();
  CopyObjects({s});
  EXPECT_GT(hostctl::OutstandingBlocks(), blocks);
  // The message must be answered, must give back every block the copy took, and must leave Paste
  // disabled.
  EXPECT_GE(hostctl::SendPluginMessage(C4DPL_MSG_ENDACTIVITY, nullptr), 1);
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
  Select({s});
  EXPECT_EQ(PasteState(), CMD_DISABLED);
}

TEST_F(Varnix, UnloadingAfterACopyLeaksNothing) {
  PolygonObject* s = AddSource();
  // The host is shut down first so the baseline count holds no module blocks.
  hostctl::ShutdownHost();
  const LLONG blocks = hostctl::OutstandingBlocks();
  ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath("varnix")));
  CopyObjects({s});
  // Shutting down after a copy must give back the clipboard and everything else the module took.
  hostctl::ShutdownHost();
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
}

TEST_F(Varnix, AnswersItsMessagesOnly) {
  // Through the module's entry: 0 and unknown ids are not answered; 1001 is.
  EXPECT_EQ(hostctl::SendPluginMessage(C4DPL_MSG_NONE, nullptr), 0);
  EXPECT_EQ(hostctl::SendPluginMessage(123456, nullptr), 0);
  EXPECT_EQ(hostctl::SendPluginMessage(C4DPL_MSG_ENDACTIVITY, nullptr), 1);
}

// A copy of the module with one name string emptied registers nothing and still starts; with an
// icon missing the registrations stop at the first command that needs it, and the start fails.
TEST(VarnixRegistration, EmptyNamesRegisterNothingAndTheFirstFailureStops) {
  const struct {
    const char* name;
    const char* strings;     // the string table, "" to keep it
    const char* removeIcon;  // "" for none
    bool starts;
    std::vector<LONG> registered;
  } cases[] = {
      {"all", "", "", true, {kCopy, kPaste, kPasteSelected}},
      {"no_paste_name", R"({"0": "Copy", "1": "", "2": "Paste Selected", "3": "a", "4": "b", "5": "c"})", "", true, {}},
      {"no_names", "{}", "", true, {}},
      {"no_help", R"({"0": "Copy", "1": "Paste", "2": "Paste Selected"})", "", true, {kCopy, kPaste, kPasteSelected}},
      {"no_paste_icon", "", "paste.tif", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hostctl::ShutdownHost();
    ModuleCopy copy("varnix", c.name);
    // Only the listed files are changed in the copy; an empty string or name keeps the module's
    // own file.
    if (*c.strings) std::ofstream(copy.dir / "res" / "strings.json") << c.strings;
    if (*c.removeIcon) std::filesystem::remove(copy.dir / "res" / c.removeIcon);
    hostctl::ClearConsole();
    // Loading reports whether the module started.
    EXPECT_EQ(hostctl::LoadPlugin(copy.Module()), c.starts ? TRUE : FALSE);
    std::vector<LONG> got;
    for (LONG id : {kCopy, kPaste, kPasteSelected})
      if (FindPluginRecord(id)) got.push_back(id);
    EXPECT_EQ(got, c.registered);
    if (*c.removeIcon) {
      // Copy registered, Paste refused, Paste Selected never tried.
      EXPECT_NE(hostctl::ConsoleText().find("Plug-in 1020243"), std::string::npos) << hostctl::ConsoleText();
      EXPECT_EQ(hostctl::ConsoleText().find("Plug-in 1020244"), std::string::npos) << hostctl::ConsoleText();
    }
  }
}

}  // namespace
