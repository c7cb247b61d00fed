// The UV copy tag through the loaded module: a UV mesh converted with the tag, then edited on
// either side and evaluated as the host evaluates the document.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "c4d.h"
#include "c4d_description.h"
#include "durnetids.h"
#include "durnetmeshes.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_command.h"
#include "hostctl_dialog.h"
#include "hostctl_scene.h"
#include "plugin_paths.h"

namespace {

using durnettest::Points;

// Copies every entry of the object's UVW tag in order; an object without the tag gives an empty
// vector, as the null check ends the loop at once.
std::vector<UVWStruct> UVs(const PolygonObject* op) {
  const UVWTag* t = static_cast<const UVWTag*>(op->GetTag(Tuvw));
  std::vector<UVWStruct> out;
  for (LONG i = 0; t && i < t->GetDataCount(); ++i) out.push_back(t->Get(i));
  return out;
}

// Compares bytes, so values must match bit for bit, which is stricter than ==, since 0 and -0
// differ here; the empty check keeps memcmp away from the data() of empty vectors.
bool SameBits(const std::vector<UVWStruct>& a, const std::vector<UVWStruct>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(UVWStruct)) == 0);
}

bool SameBits(const std::vector<Vector>& a, const std::vector<Vector>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector)) == 0);
}

// The strip (no seam) converted into the current document with the copy tag on its mesh.
class UVCopy : public ::testing::Test {
 public:
  // The module is loaded once for the whole suite; the teardown frees every document before the
  // host is shut down.
  static void SetUpTestSuite() { ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath("durnet"))); }
  static void TearDownTestSuite() {
    hostctl::FreeAllDocuments();
    hostctl::ShutdownHost();
  }
  void SetUp() override { ASSERT_TRUE(Build()); }
  void TearDown() override { hostctl::FreeAllDocuments(); }

  // Turns on DURNET_ADD_TAG in the world settings before running the command, so the converted
  // mesh carries the copy tag; then builds a fresh document with the seamless strip selected and
  // runs ID_DURNET. Any failed step returns false, which SetUp's ASSERT turns into a stopped test.
  bool Build() {
    BaseContainer options;
    options.SetBool(DURNET_ADD_TAG, TRUE);
    SetWorldPluginData(ID_DURNET_SETTINGS, options, FALSE);
    doc = BaseDocument::Alloc();
    if (!doc) return false;
    InsertBaseDocument(doc);
    SetActiveDocument(doc);
    source = durnettest::WithUVs(durnettest::Strip(), durnettest::StripUVs());
    if (!source) return false;
    doc->InsertObject(source, nullptr, nullptr);
    doc->SetSelection(source);
    if (!hostctl::PickCommand(ID_DURNET, doc)) return false;
    // The mesh is taken as the first child of the document's first object; every test below reads
    // mesh and tag from here.
    mesh = static_cast<PolygonObject*>(doc->GetFirstObject()->GetDown());
    tag = mesh->GetTag(ID_UVCOPYTAG);
    return tag != nullptr;
  }

  bool Evaluate() { return doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0); }

  std::string Status() const { return tag->GetDataInstance()->GetString(UVCOPYTAG_STATUS).std(); }

  BaseDocument* doc = nullptr;
  PolygonObject* source = nullptr;
  PolygonObject* mesh = nullptr;
  BaseTag* tag = nullptr;
};

// The first evaluation only takes a record of both sides: mesh points and source UVs must come
// through bit for bit unchanged.
TEST_F(UVCopy, TheFirstEvaluationOnlyRecords) {
  const std::vector<Vector> points = Points(mesh);
  const std::vector<UVWStruct> uvs = UVs(source);
  ASSERT_TRUE(Evaluate());
  EXPECT_TRUE(SameBits(Points(mesh), points));
  EXPECT_TRUE(SameBits(UVs(source), uvs));
  EXPECT_EQ(Status(), "No Errors");
}

TEST_F(UVCopy, AMovedMeshPointMovesItsCornersUVs) {
  ASSERT_TRUE(Evaluate());
  const std::vector<UVWStruct> before = UVs(source);
  // The seamless strip's mesh keeps the source point order, so mesh point 4 is source point 4:
  // corner c of quad 0 and corner d of quad 1.
  mesh->GetPointW()[4] = Vector(30, 40, 0);  // source point 4, the bottom middle
  ASSERT_TRUE(Evaluate());
  const std::vector<UVWStruct> after = UVs(source);
  // x 30 gives u 0.3; y runs downwards, v = 1 - 40 / 100 = 0.6.
  ExpectNear(after[0].c, Vector(0.3f, 0.6f, 0), 1e-6);
  ExpectNear(after[1].d, Vector(0.3f, 0.6f, 0), 1e-6);
  // Corners at other points keep their UVs.
  ExpectNear(after[0].a, before[0].a, 1e-6);
  ExpectNear(after[1].b, before[1].b, 1e-6);
  EXPECT_EQ(Status(), "No Errors");
  // Recorded: another evaluation changes nothing.
  ASSERT_TRUE(Evaluate());
  EXPECT_TRUE(SameBits(UVs(source), after));
}

TEST_F(UVCopy, EditedUVsRebuildTheMesh) {
  ASSERT_TRUE(Evaluate());
  mesh->GetPointW()[0] = Vector(-5, -5, 0);
  UVWTag* uvw = static_cast<UVWTag*>(source->GetTag(Tuvw));
  UVWStruct s = uvw->Get(0);
  s.a = Vector(0.2f, 0.2f, 0);  // point 0 belongs to polygon 0 alone
  uvw->Set(0, s);
  ASSERT_TRUE(Evaluate());  // both edited: nothing is copied
  EXPECT_EQ(mesh->GetPointR()[0], Vector(-5, -5, 0));
  EXPECT_EQ(UVs(source)[0].a, Vector(0.2f, 0.2f, 0));
  EXPECT_EQ(Status(), "No Errors");

  s.a = Vector(0.1f, 0.3f, 0);
  uvw->Set(0, s);
  ASSERT_TRUE(Evaluate());  // only the UVs: the mesh follows, its own edit undone
  // u 0.1 gives x 10; v 0.3 gives y 100 × (1 - 0.3) = 70. Point 0 returns there from (-5, -5).
  ExpectNear(mesh->GetPointR()[0], Vector(10, 70, 0), 1e-5);
  // The rebuilt mesh still welds to 6 points, since the edit adds no seam.
  EXPECT_EQ(mesh->GetPointCount(), 6);
}

// name suffixes the test name; edit runs after the recording evaluation; status is the text the
// next evaluation must report.
struct StatusCase {
  const char* name;
  std::function<void(UVCopy&)> edit;
  const char* status;
};

class UVCopyStatus : public UVCopy, public ::testing::WithParamInterface<StatusCase> {};

// The snapshot is taken after the edit, so each failing case must leave both sides exactly as the
// edit left them.
TEST_P(UVCopyStatus, ReportsAndChangesNothing) {
  ASSERT_TRUE(Evaluate());
  GetParam().edit(*this);
  const std::vector<Vector> points = Points(mesh);
  const std::vector<UVWStruct> uvs = UVs(source);
  ASSERT_TRUE(Evaluate());
  EXPECT_EQ(Status(), GetParam().status);
  EXPECT_TRUE(SameBits(Points(mesh), points));
  EXPECT_TRUE(SameBits(UVs(source), uvs));
}

const StatusCase kStatusCases[] = {
    {"NotOnAPolygonObject",
     [](UVCopy& t) {
       // Inserts the fixture's tag on a new null object.
       BaseObject* null = BaseObject::Alloc(Onull);
       t.doc->InsertObject(null, nullptr, nullptr);
       null->InsertTag(t.tag);
     },
     "source not Polygonobject"},
    {"NoLink", [](UVCopy& t) { t.tag->GetDataInstance()->SetLink(UVCOPYTAG_LINK, nullptr); }, "no destination object"},
    {"LinkToANull",
     [](UVCopy& t) {
       BaseObject* null = BaseObject::Alloc(Onull);
       t.doc->InsertObject(null, nullptr, nullptr);
       t.tag->GetDataInstance()->SetLink(UVCOPYTAG_LINK, null);
     },
     "no destination object"},
    {"NoUVWTag", [](UVCopy& t) { t.source->KillTag(Tuvw); }, "no destination UVW-Tag"},
    {"NoTextureTag", [](UVCopy& t) { t.mesh->KillTag(Ttexture); }, "no source Texture-Tag"},
    {"SourceSplitIntoMorePolygons",
     [](UVCopy& t) {
       // Adds a third polygon to the source while the mesh keeps two.
       t.source->ResizeObject(6, 3);
       t.source->GetPolygonW()[2] = CPolygon(0, 1, 4);
       t.source->Message(MSG_UPDATE);
     },
     "unequal polygon count"},
    {"TriangleAgainstQuad",
     [](UVCopy& t) {
       // Setting d to c makes source polygon 1 a triangle against the mesh's quad.
       t.source->GetPolygonW()[1].d = t.source->GetPolygonW()[1].c;
       t.source->Message(MSG_UPDATE);
     },
     "geometry mismatch"},
    {"ShortUVWTag", [](UVCopy& t) { static_cast<UVWTag*>(t.source->GetTag(Tuvw))->Resize(1); }, "geometry mismatch"},
    {"MeshPolygonOutsideItsPoints",
     [](UVCopy& t) {
       // Index 40 is beyond the mesh's 6 points.
       t.mesh->GetPolygonW()[1].b = 40;
       t.mesh->Message(MSG_UPDATE);
     },
     "geometry mismatch"},
    {"NotAFlatProjection",
     [](UVCopy& t) {
       // Written without a change mark, so that only the mesh counts as edited.
       t.mesh->GetTag(Ttexture)->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, 6);
       // The point edit makes the mesh the edited side, so the mesh-to-UV path is the one that
       // runs.
       t.mesh->GetPointW()[0] = Vector(1, 1, 0);
     },
     "unable to generate uv"},
};

INSTANTIATE_TEST_SUITE_P(Failures, UVCopyStatus, ::testing::ValuesIn(kStatusCases),
                         [](const ::testing::TestParamInfo<StatusCase>& i) { return std::string(i.param.name); });

// Only the link can be edited; info and status are shown but disabled, and all three must be in
// the tag's description.
TEST_F(UVCopy, InfoAndStatusAreShownDisabled) {
  EXPECT_TRUE(IsParameterEnabled(tag, DescID(UVCOPYTAG_LINK)));
  EXPECT_FALSE(IsParameterEnabled(tag, DescID(UVCOPYTAG_INFO)));
  EXPECT_FALSE(IsParameterEnabled(tag, DescID(UVCOPYTAG_STATUS)));
  Description* desc = Description::Alloc();
  ASSERT_NE(desc, nullptr);
  EXPECT_TRUE(GetNodeDescription(tag, desc));
  for (LONG id : {UVCOPYTAG_LINK, UVCOPYTAG_INFO, UVCOPYTAG_STATUS}) EXPECT_NE(desc->GetParameter(DescID(id)), nullptr) << id;
  Description::Free(desc);
}

// Short memory during a synchronisation in either direction: done, or nothing changed.
TEST_F(UVCopy, ShortMemoryLeavesTheSceneAsItWasOrSynchronised) {
  // For each direction, k steps through the allocations of one evaluation; each try rebuilds from
  // scratch so no earlier failure carries over, and the loop ends once FailedCount reports that no
  // allocation failed.
  for (bool meshSide : {true, false}) {
    SCOPED_TRACE(meshSide ? "mesh edited" : "UVs edited");
    for (LLONG k = 1;; ++k) {
      hostctl::FreeAllDocuments();
      ASSERT_TRUE(Build());
      ASSERT_TRUE(Evaluate());
      UVWTag* uvw = static_cast<UVWTag*>(source->GetTag(Tuvw));
      if (meshSide) {
        mesh->GetPointW()[4] = Vector(30, 40, 0);
      } else {
        UVWStruct s = uvw->Get(1);
        s.b = Vector(0.9f, 0.4f, 0);
        uvw->Set(1, s);
      }
      const std::vector<Vector> points = Points(mesh);
      const std::vector<UVWStruct> uvs = UVs(source);
      // Cleared so that the status read afterwards can only have been written by this evaluation.
      tag->GetDataInstance()->SetString(UVCOPYTAG_STATUS, String());
      // The block count must match after the evaluation, whether it failed or not.
      const LLONG blocks = hostctl::OutstandingBlocks();
      hostctl::ResetAllocator();
      hostctl::FailAllocation(k);
      // The return value is ignored; the outcome is judged by the status alone.
      Evaluate();
      const bool hit = hostctl::FailedCount() > 0;
      hostctl::StopFailing();
      EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
      // On success both edits must have arrived: UV (0.3, 0.6) as traced above, or corner b of
      // polygon 1, point 2, at u 0.9 to x 90 and v 0.4 to y 100 × (1 - 0.4) = 60.
      if (Status() == "No Errors") {
        if (meshSide) {
          ExpectNear(UVs(source)[0].c, Vector(0.3f, 0.6f, 0), 1e-6);
        } else {
          ExpectNear(mesh->GetPointR()[2], Vector(90, 60, 0), 1e-5);
        }
      } else {
        // Any other status must leave both sides bit for bit unchanged.
        EXPECT_TRUE(SameBits(Points(mesh), points));
        EXPECT_TRUE(SameBits(UVs(source), uvs));
      }
      if (!hit) break;
    }
  }
}

}  // namespace
