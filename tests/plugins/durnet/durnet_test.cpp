// The UV-to-mesh commands through the loaded module, as a user picks them: the conversion into the
// current document and into a new one, the options submenu, island scaling, skipped objects, and
// short memory in both modes.
#include <gtest/gtest.h>

#include <cmath>

#include "c4d.h"
#include "c4d_view_document.h"
#include "durnetids.h"
#include "durnetmeshes.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_command.h"
#include "hostctl_dialog.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"
#include "plugin_paths.h"

namespace {

using durnettest::Points;
using testmeshes::Quad;
using testmeshes::TestMesh;

// Names of parent's direct children in order. Grandchildren are not included, and the result is
// empty for a null parent or one with no children.
std::vector<std::string> ChildNames(const BaseObject* parent) {
  std::vector<std::string> names;
  for (BaseObject* op = parent ? parent->GetDown() : nullptr; op; op = op->GetNext()) names.push_back(op->GetName().std());
  return names;
}

// Names of the document's top-level objects only, in document order.
std::vector<std::string> TopNames(const BaseDocument* doc) {
  std::vector<std::string> names;
  for (BaseObject* op = doc->GetFirstObject(); op; op = op->GetNext()) names.push_back(op->GetName().std());
  return names;
}

// Tag types in the order the tags are chained on the object.
std::vector<LONG> TagTypes(const BaseObject* op) {
  std::vector<LONG> types;
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) types.push_back(t->GetType());
  return types;
}

// Depth-first search over op, its later siblings and all their descendants. An object is checked
// before its children, and its whole subtree before its next sibling. Returns the first object
// whose name matches, or null if there is none.
BaseObject* Find(BaseObject* op, const char* name) {
  for (; op; op = op->GetNext()) {
    if (op->GetName().std() == name) return op;
    if (BaseObject* below = Find(op->GetDown(), name)) return below;
  }
  return nullptr;
}

// The module loaded once; every test starts from an active document and empty options.
class Durnet : public ::testing::Test {
 protected:
  // The module is loaded once for the whole suite; the teardown frees all documents before
  // shutting the host down.
  static void SetUpTestSuite() { ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath("durnet"))); }
  static void TearDownTestSuite() {
    hostctl::FreeAllDocuments();
    hostctl::ShutdownHost();
  }
  // Storing an empty container as the world plug-in data turns both submenu options off, so each
  // test picks only the options it wants.
  void SetUp() override {
    SetWorldPluginData(ID_DURNET_SETTINGS, BaseContainer(), FALSE);
    doc = NewDocument("Scene");
    hostctl::ClearConsole();
  }
  // The view setting is put back because two tests turn it on. Freeing all documents also removes
  // any document the new-document command made.
  void TearDown() override {
    hostctl::SetViewsForNewDocuments(FALSE);
    hostctl::FreeAllDocuments();
  }

  // Returns null, with nothing inserted, if allocation fails. Otherwise the new document is
  // inserted and made active, so commands picked afterwards see it.
  static BaseDocument* NewDocument(const char* name) {
    BaseDocument* d = BaseDocument::Alloc();
    if (!d) return nullptr;
    d->SetName(String(name));
    InsertBaseDocument(d);
    SetActiveDocument(d);
    return d;
  }

  // A selected object of m with uvs, inserted last at the top of doc.
  PolygonObject* AddSource(const TestMesh& m, const std::vector<UVWStruct>& uvs) {
    PolygonObject* op = durnettest::WithUVs(m, uvs);
    if (!op) return nullptr;
    // Walks to the last top-level object so that sources keep the order they were added in. The
    // expected names in the tests, such as "Strip" then "Other", depend on this order.
    BaseObject* last = doc->GetFirstObject();
    while (last && last->GetNext()) last = last->GetNext();
    doc->InsertObject(op, nullptr, last);
    // SELECTION_ADD keeps earlier sources selected, so one command converts all of them.
    doc->SetSelection(op, SELECTION_ADD);
    return op;
  }

  // The document the commands act on; the short-memory test replaces it for each command.
  BaseDocument* doc = nullptr;
};

// The UV mesh's texture tag must use projection 2 and a local matrix of scale 50 offset to (50,
// 50, 0). This matches the 100 x 100 bounds centred at (50, 50).
void ExpectTextureTag(const BaseObject* mesh) {
  const TextureTag* tex = static_cast<const TextureTag*>(mesh->GetTag(Ttexture));
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->GetDataInstance()->GetLong(TEXTURETAG_PROJECTION), 2);
  Matrix want = MatrixScale(Vector(50, 50, 50));
  want.off = Vector(50, 50, 0);
  EXPECT_EQ(tex->GetMl(), want);
}

// The bounds object must have the bounds type, measure 100 by 100, and sit at (50, 50, 0).
void ExpectBounds(const BaseObject* bounds) {
  ASSERT_NE(bounds, nullptr);
  EXPECT_EQ(bounds->GetType(), DURNET_BOUNDS_TYPE);
  EXPECT_EQ(bounds->GetDataInstance()->GetReal(DURNET_BOUNDS_WIDTH), 100.0f);
  EXPECT_EQ(bounds->GetDataInstance()->GetReal(DURNET_BOUNDS_HEIGHT), 100.0f);
  EXPECT_EQ(bounds->GetMl().off, Vector(50, 50, 0));
}

// Two sources with the add-tag option on. One null group is inserted first at the top. Inside it
// are one "-UV" mesh per source, in source order, followed by the bounds object.
TEST_F(Durnet, IntoTheCurrentDocumentAsOneUndoStep) {
  PolygonObject* a = AddSource(durnettest::Strip(), durnettest::SeamedStripUVs());
  TestMesh m = durnettest::Strip();
  m.name = "Other";
  PolygonObject* b = AddSource(m, durnettest::StripUVs());
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(hostctl::PickSubCommand(ID_DURNET_SETTINGS, DURNET_ADD_TAG, doc));
  ASSERT_TRUE(hostctl::PickCommand(ID_DURNET, doc));

  EXPECT_EQ(TopNames(doc), (std::vector<std::string>{"UV-Group", "Strip", "Other"}));
  BaseObject* group = doc->GetFirstObject();
  EXPECT_EQ(group->GetType(), Onull);
  EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"Strip-UV", "Other-UV", "UV-bounds"}));
  PolygonObject* mesh = static_cast<PolygonObject*>(group->GetDown());
  // The seamed UVs split shared points: the first mesh has 8 points, while the plain strip gives
  // 6.
  ASSERT_EQ(mesh->GetPointCount(), 8);
  ExpectNear(mesh->GetPointR()[1], Vector(40, 50, 0), 1e-5);
  ExpectNear(mesh->GetPointR()[2], Vector(60, 50, 0), 1e-5);
  EXPECT_EQ(static_cast<PolygonObject*>(mesh->GetNext())->GetPointCount(), 6);
  // The loop stops at the bounds object because it is not a polygon object. Each UV mesh's copy
  // tag must link back to its own source.
  for (BaseObject* uv = mesh; uv->GetType() == Opolygon; uv = uv->GetNext()) {
    ExpectTextureTag(uv);
    const BaseTag* copy = uv->GetTag(ID_UVCOPYTAG);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDataInstance()->GetLink(UVCOPYTAG_LINK, doc), uv == mesh ? a : b);
  }
  ExpectBounds(group->GetDown()->GetNext()->GetNext());
  // The whole conversion is a single undo step, and it must have posted at least one event.
  // Undoing it leaves only the two sources.
  EXPECT_EQ(doc->GetUndoCount(), 1);
  EXPECT_FALSE(hostctl::Events().empty());

  ASSERT_TRUE(doc->DoUndo());
  EXPECT_EQ(TopNames(doc), (std::vector<std::string>{"Strip", "Other"}));
}

// One source's UVW tag is cut to one entry, and the other has a polygon corner set to point index
// 9. Both are skipped, each with its own console line in source order. The group still holds the
// bounds object.
TEST_F(Durnet, ObjectsThatCannotBeConvertedLeaveTheGroupAndBoundsOnly) {
  PolygonObject* shortTag = AddSource(durnettest::Strip(), durnettest::StripUVs());
  ASSERT_NE(shortTag, nullptr);
  ASSERT_TRUE(static_cast<UVWTag*>(shortTag->GetTag(Tuvw))->Resize(1));
  TestMesh outside = durnettest::Strip();
  outside.name = "Outside";
  outside.polys[1].c = 9;
  ASSERT_NE(AddSource(outside, durnettest::StripUVs()), nullptr);
  ASSERT_TRUE(hostctl::PickCommand(ID_DURNET, doc));
  BaseObject* group = doc->GetFirstObject();
  EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"UV-bounds"}));
  const std::vector<std::string> console = hostctl::ConsoleLines();
  ASSERT_EQ(console.size(), 2u);
  EXPECT_NE(console[0].find("Strip skipped"), std::string::npos) << console[0];
  EXPECT_NE(console[1].find("Outside skipped"), std::string::npos) << console[1];
}

// A selected object without UVs makes both commands refuse. A selected child with UVs under it is
// enough for the conversion to run.
TEST_F(Durnet, IsEnabledOnlyForASelectedPolygonObjectWithUVs) {
  PolygonObject* plain = testmeshes::MakePolygonObject(durnettest::Strip(), "Plain");
  doc->InsertObject(plain, nullptr, nullptr);
  doc->SetSelection(plain, SELECTION_NEW);
  EXPECT_FALSE(hostctl::PickCommand(ID_DURNET, doc));
  EXPECT_FALSE(hostctl::PickCommand(ID_DURNET_NEWDOC, doc));
  // A selected child counts.
  PolygonObject* child = durnettest::WithUVs(durnettest::Strip(), durnettest::StripUVs());
  child->InsertUnder(plain);
  doc->SetSelection(child, SELECTION_ADD);
  EXPECT_TRUE(hostctl::PickCommand(ID_DURNET, doc));
}

// The source has three UVW tags, and the second and third are selected. Only the second holds
// seamed UVs. An 8-point result therefore shows that the first selected tag was read, not the
// unselected first tag or the third.
TEST_F(Durnet, TheFirstSelectedUVWTagIsUsed) {
  PolygonObject* op = AddSource(durnettest::Strip(), durnettest::StripUVs());
  ASSERT_NE(op, nullptr);
  const std::vector<UVWStruct> seamed = durnettest::SeamedStripUVs();
  UVWTag* second = static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, 2, op->GetTag(Tuvw)));
  UVWTag* third = static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, 2, second));
  ASSERT_TRUE(second && third);
  for (LONG i = 0; i < 2; ++i) second->Set(i, seamed[size_t(i)]);
  second->SetBit(BIT_ACTIVE);
  third->SetBit(BIT_ACTIVE);
  ASSERT_TRUE(hostctl::PickCommand(ID_DURNET, doc));
  EXPECT_EQ(static_cast<PolygonObject*>(doc->GetFirstObject()->GetDown())->GetPointCount(), 8);
}

// Two islands: A covers 4 units of surface with UVs [0, 0.5]², B 1 unit with [0.5, 1] x [0, 0.5].
TEST_F(Durnet, ScaledIslandsShareTheUVAreaBySurfaceArea) {
  // Both islands have UV area 0.25, so the total is 0.5, shared 4:1 by surface area. A gets 0.4 of
  // the square, a side of sqrt(0.4) × 100 ≈ 63.25 around (25, 75). B gets 0.1, a side of ≈ 31.62
  // around (75, 75). Each island keeps its UV centre, with v = 0 at the top, so A's point 0 lands
  // at (25 − 31.62, 75 + 31.62).
  const TestMesh a{"A", {Vector(0, 2, 0), Vector(2, 2, 0), Vector(2, 0, 0), Vector(0, 0, 0)}, {Quad(0, 1, 2, 3)}};
  const TestMesh b{"B", {Vector(0, 1, 0), Vector(1, 1, 0), Vector(1, 0, 0), Vector(0, 0, 0)}, {Quad(0, 1, 2, 3)}};
  ASSERT_NE(AddSource(a, {UVWStruct(Vector(0, 0, 0), Vector(0.5f, 0, 0), Vector(0.5f, 0.5f, 0), Vector(0, 0.5f, 0))}),
            nullptr);
  ASSERT_NE(AddSource(b, {UVWStruct(Vector(0.5f, 0, 0), Vector(1, 0, 0), Vector(1, 0.5f, 0), Vector(0.5f, 0.5f, 0))}),
            nullptr);
  ASSERT_TRUE(hostctl::PickSubCommand(ID_DURNET_SETTINGS, DURNET_SCALE_ISLANDS, doc));
  ASSERT_TRUE(hostctl::PickCommand(ID_DURNET, doc));
  const PolygonObject* ma = static_cast<PolygonObject*>(doc->GetFirstObject()->GetDown());
  const PolygonObject* mb = static_cast<PolygonObject*>(ma->GetNext());
  EXPECT_EQ(ma->GetTag(ID_UVCOPYTAG), nullptr);  // the add-tag option is off
  ExpectNear(ma->GetPointR()[0], Vector(-6.622776f, 106.62277f, 0), 1e-4);
  ExpectNear(ma->GetPointR()[2], Vector(56.622776f, 43.377224f, 0), 1e-4);
  ExpectNear(mb->GetPointR()[0], Vector(59.188614f, 90.811386f, 0), 1e-4);
  ExpectNear(mb->GetPointR()[2], Vector(90.811386f, 59.188614f, 0), 1e-4);
  // Area of the quad from opposite corners 0 and 2, as a fraction of the 100 x 100 square.
  const auto area = [](const PolygonObject* op) {
    const Vector* p = op->GetPointR();
    return std::fabs((p[2].x - p[0].x) * (p[2].y - p[0].y)) / 10000.0;
  };
  EXPECT_NEAR(area(ma), 0.4, 1e-6);
  EXPECT_NEAR(area(mb), 0.1, 1e-6);
}

// An island whose UVs all sit at one point has no UV area and cannot be scaled. Its four points
// stay at the UV (0.25, 0.25), mapped to (25, 75). The second strip supplies nonzero UV area, so
// scaling still runs.
TEST_F(Durnet, AnIslandWithoutUVAreaKeepsItsPoints) {
  const TestMesh a{"Flat", {Vector(0, 1, 0), Vector(1, 1, 0), Vector(1, 0, 0), Vector(0, 0, 0)}, {Quad(0, 1, 2, 3)}};
  const Vector uv(0.25f, 0.25f, 0);
  ASSERT_NE(AddSource(a, {UVWStruct(uv, uv, uv, uv)}), nullptr);
  ASSERT_NE(AddSource(durnettest::Strip(), durnettest::StripUVs()), nullptr);
  ASSERT_TRUE(hostctl::PickSubCommand(ID_DURNET_SETTINGS, DURNET_SCALE_ISLANDS, doc));
  ASSERT_TRUE(hostctl::PickCommand(ID_DURNET, doc));
  const PolygonObject* flat = static_cast<PolygonObject*>(doc->GetFirstObject()->GetDown());
  ASSERT_EQ(flat->GetPointCount(), 4);  // four points, one UV: nothing welds across points
  for (const Vector& p : Points(flat)) EXPECT_EQ(p, Vector(25, 75, 0));
}

// The submenu lists add-tag, then scale-islands. Picking an entry flips its option in the world
// plug-in data, and the label of an option that is on gains the suffix "&c&".
TEST_F(Durnet, TheSubmenuShowsAndStoresTheOptions) {
  const auto menu = [&] { return hostctl::CommandSubMenu(ID_DURNET_SETTINGS, doc); };
  BaseContainer shown = menu();
  EXPECT_EQ(shown.GetIndexId(0), DURNET_ADD_TAG);
  EXPECT_EQ(shown.GetIndexId(1), DURNET_SCALE_ISLANDS);
  EXPECT_EQ(shown.GetString(DURNET_ADD_TAG).std(), "Add UV Copy Tag");
  EXPECT_EQ(shown.GetString(DURNET_SCALE_ISLANDS).std(), "Scale UV Islands by Surface Area");

  ASSERT_TRUE(hostctl::PickSubCommand(ID_DURNET_SETTINGS, DURNET_ADD_TAG, doc));
  ASSERT_NE(GetWorldPluginData(ID_DURNET_SETTINGS), nullptr);
  EXPECT_TRUE(GetWorldPluginData(ID_DURNET_SETTINGS)->GetBool(DURNET_ADD_TAG));
  EXPECT_FALSE(GetWorldPluginData(ID_DURNET_SETTINGS)->GetBool(DURNET_SCALE_ISLANDS));
  shown = menu();
  EXPECT_EQ(shown.GetString(DURNET_ADD_TAG).std(), "Add UV Copy Tag&c&");
  EXPECT_EQ(shown.GetString(DURNET_SCALE_ISLANDS).std(), "Scale UV Islands by Surface Area");

  // An unknown entry toggles nothing; a second pick turns the option off again.
  ASSERT_TRUE(hostctl::PickSubCommand(ID_DURNET_SETTINGS, 7, doc));
  EXPECT_TRUE(GetWorldPluginData(ID_DURNET_SETTINGS)->GetBool(DURNET_ADD_TAG));
  ASSERT_TRUE(hostctl::PickSubCommand(ID_DURNET_SETTINGS, DURNET_ADD_TAG, doc));
  EXPECT_EQ(menu().GetString(DURNET_ADD_TAG).std(), "Add UV Copy Tag");
}

// The new document is named after the source document with "-UV" and becomes active. The source
// document gets no objects and no undo step. The general and modeling settings are copied, which
// the probe values 5 and 6 show.
TEST_F(Durnet, IntoANewDocumentWithCameraAndHiddenClones) {
  hostctl::SetViewsForNewDocuments(TRUE);
  BaseContainer general, modeling;
  general.SetLong(9001, 5);
  modeling.SetLong(9002, 6);
  doc->SetData(DOCUMENTSETTINGS_GENERAL, general);
  doc->SetData(DOCUMENTSETTINGS_MODELING, modeling);
  PolygonObject* src = AddSource(durnettest::Strip(), durnettest::SeamedStripUVs());
  ASSERT_NE(src, nullptr);
  // Tags the clone leaves out (a texture tag, a second UVW tag) besides those it keeps.
  ASSERT_NE(src->MakeTag(Tphong, src->GetTag(Tuvw)), nullptr);
  ASSERT_NE(src->MakeTag(Ttexture), nullptr);
  ASSERT_NE(src->MakeVariableTag(Tuvw, 2, src->GetTag(Tphong)), nullptr);
  // In the source's tag order, the first UVW tag (the one used) without the second.
  const std::vector<LONG> kept = {Tuvw, Tphong, Tpoint, Tpolygon};
  ASSERT_TRUE(hostctl::PickSubCommand(ID_DURNET_SETTINGS, DURNET_ADD_TAG, doc));
  ASSERT_TRUE(hostctl::PickCommand(ID_DURNET_NEWDOC, doc));

  BaseDocument* made = GetActiveDocument();
  ASSERT_NE(made, doc);
  EXPECT_EQ(made->GetName().std(), "Scene-UV");
  EXPECT_EQ(TopNames(doc), (std::vector<std::string>{"Strip"}));
  EXPECT_EQ(doc->GetUndoCount(), 0);
  EXPECT_EQ(made->GetData(DOCUMENTSETTINGS_GENERAL).GetLong(9001), 5);
  EXPECT_EQ(made->GetData(DOCUMENTSETTINGS_MODELING).GetLong(9002), 6);

  BaseObject* camera = made->GetFirstObject();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetType(), Ocamera);
  // The camera comes first, followed by the bounds, the UV group and the object group. The
  // camera's own name is used because it is not fixed here.
  EXPECT_EQ(TopNames(made), (std::vector<std::string>{camera->GetName().std(), "UV-bounds", "UV-Group", "Object-Group"}));
  // The camera sits at (50, 50, −50) in front of the square's centre, with projection 2 and zoom
  // 1. The first view must pass TestView at the same position, and the second view must not.
  EXPECT_EQ(camera->GetMg().off, Vector(50, 50, -50));
  EXPECT_EQ(camera->GetDataInstance()->GetReal(CAMERAOBJECT_PROJECTION), 2.0f);
  EXPECT_EQ(camera->GetDataInstance()->GetReal(CAMERAOBJECT_ZOOM), 1.0f);
  BaseDraw* view = made->GetBaseDraw(0);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->TestView());
  EXPECT_EQ(view->GetMg().off, Vector(50, 50, -50));
  EXPECT_FALSE(made->GetBaseDraw(1)->TestView());
  EXPECT_EQ(made->GetActiveRenderData()->GetDataInstance()->GetLong(DURNET_RENDER_SWITCH_A), 1);
  EXPECT_EQ(made->GetActiveRenderData()->GetDataInstance()->GetLong(DURNET_RENDER_SWITCH_B), 1);
  ExpectBounds(camera->GetNext());

  BaseObject* objects = Find(made->GetFirstObject(), "Object-Group");
  ASSERT_NE(objects, nullptr);
  // The object group is hidden in both editor and render (mode 1). It holds a clone with the kept
  // tags, the seamed UVs and the source's points.
  EXPECT_EQ(objects->GetEditorMode(), 1);
  EXPECT_EQ(objects->GetRenderMode(), 1);
  EXPECT_EQ(ChildNames(objects), (std::vector<std::string>{"Strip"}));
  const PolygonObject* clone = static_cast<PolygonObject*>(objects->GetDown());
  EXPECT_EQ(TagTypes(clone), kept);
  EXPECT_EQ(static_cast<UVWTag*>(clone->GetTag(Tuvw))->Get(1).a, durnettest::SeamedStripUVs()[1].a);
  EXPECT_EQ(Points(clone), Points(src));

  const BaseObject* group = Find(made->GetFirstObject(), "UV-Group");
  EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"Strip-UV"}));
  const BaseObject* mesh = group->GetDown();
  ExpectTextureTag(mesh);
  ASSERT_NE(mesh->GetTag(ID_UVCOPYTAG), nullptr);
  // The UV copy tag links to the clone in the new document, not to the source in the old one.
  EXPECT_EQ(mesh->GetTag(ID_UVCOPYTAG)->GetDataInstance()->GetLink(UVCOPYTAG_LINK, made), clone);
}

// Short memory anywhere in either mode: the conversion is done, or nothing changed and nothing
// leaked.
TEST_F(Durnet, ShortMemoryLeavesEverythingOrNothing) {
  // Both options are on, so tag making and island scaling are also under failure.
  hostctl::SetViewsForNewDocuments(TRUE);
  ASSERT_TRUE(hostctl::PickSubCommand(ID_DURNET_SETTINGS, DURNET_ADD_TAG, doc));
  ASSERT_TRUE(hostctl::PickSubCommand(ID_DURNET_SETTINGS, DURNET_SCALE_ISLANDS, doc));
  for (LONG command : {ID_DURNET, ID_DURNET_NEWDOC}) {
    SCOPED_TRACE(command);
    // Each command starts from one fresh document holding one seamed source. Blocks are counted
    // after this setup.
    hostctl::FreeAllDocuments();
    doc = NewDocument("Scene");
    ASSERT_NE(AddSource(durnettest::Strip(), durnettest::SeamedStripUVs()), nullptr);
    const LLONG blocks = hostctl::OutstandingBlocks();
    LLONG done = 0;
    hostctl::SweepAllocationFailures([&](LLONG) {
      const Bool ok = hostctl::PickCommand(command, doc);
      if (command == ID_DURNET) {
        // For the current-document command, success means the group was added (two top names) with
        // one undo step. That step is undone so the next failure starts from the same scene.
        // Failure leaves only the source and no undo step.
        EXPECT_EQ(TopNames(doc).size(), ok ? 2u : 1u);
        EXPECT_EQ(doc->GetUndoCount(), ok ? 1 : 0);
        if (ok) {
          ++done;
          EXPECT_EQ(ChildNames(doc->GetFirstObject()), (std::vector<std::string>{"Strip-UV", "UV-bounds"}));
          doc->DoUndo();
        }
      } else {
        // For the new-document command, success is exactly when another document became active. It
        // is then killed and the old document made active again.
        BaseDocument* made = GetActiveDocument();
        EXPECT_EQ(made != doc, ok != FALSE);
        if (ok) {
          ++done;
          // A camera that cannot be made is left out; everything else is there.
          EXPECT_EQ(Find(made->GetFirstObject(), "Strip-UV")->GetUp()->GetName().std(), "UV-Group");
          EXPECT_GE(TopNames(made).size(), 3u);
          KillDocument(made);
          SetActiveDocument(doc);
        }
      }
    });
    // At least one step of the sweep must have succeeded, and after all steps the block count must
    // equal the count taken before the sweep.
    EXPECT_GT(done, 0);
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
  }
}

}  // namespace
