// The host's side of a tool's settings dialog (AllocSubDialog on activation, hostctl::ToolDialog)
// and the observer of finished view passes (hostctl::SetDrawObserver).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "c4d.h"
#include "c4d_view_document.h"
#include "hostctl_dialog.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"

namespace {

constexpr LONG kPanelToolId = 1990020;
constexpr LONG kStep = 1000;

int g_dialogsAlive = 0;

// Edits entry kStep of the tool's settings; a layout may be made to fail.
class StepDialog : public SubDialog {
 public:
  StepDialog(BaseContainer* bc, bool layoutFails) : bc_(bc), layoutFails_(layoutFails) { ++g_dialogsAlive; }
  ~StepDialog() override { --g_dialogsAlive; }
  Bool CreateLayout() override { return layoutFails_ ? FALSE : AddEditNumberArrows(kStep, 0, 70, 0); }
  Bool InitValues() override { return SetReal(kStep, bc_->GetReal(kStep), 0, 10, 1); }
  Bool Command(LONG, const BaseContainer&) override {
    Real v = 0;
    GetReal(kStep, v);
    bc_->SetReal(kStep, v);
    return TRUE;
  }

 private:
  BaseContainer* bc_;
  bool layoutFails_;
};

enum class Panel { kNone, kWorking, kFailingLayout };

// Draws one line per pass; a press redraws twice, as a tool's modal drag does.
class PanelTool : public ToolData {
 public:
  Bool InitTool(BaseDocument*, BaseContainer& data, BaseThread*) override {
    if (data.FindIndex(kStep) < 0) data.SetReal(kStep, 2.0f);
    return TRUE;
  }
  SubDialog* AllocSubDialog(BaseContainer* bc) override {
    if (panel == Panel::kNone) return nullptr;
    return gNew StepDialog(bc, panel == Panel::kFailingLayout);
  }
  Bool MouseInput(BaseDocument*, BaseContainer&, BaseDraw*, EditorWindow*, const BaseContainer&) override {
    for (pass = 1; pass <= 2; ++pass) DrawViews(DRAWVIEWS_TOOL_REDRAW, nullptr);
    pass = 0;
    return TRUE;
  }
  LONG Draw(BaseDocument*, BaseContainer&, BaseDraw* bd, BaseDrawHelp*, BaseThread*, LONG) override {
    bd->Line3D(Vector(0, 0, 0), Vector(Real(pass), 0, 0));
    return 3;
  }

  Panel panel = Panel::kWorking;
  int pass = 0;
};

PanelTool* Tool() {
  static PanelTool* tool = [] {
    PanelTool* t = gNew PanelTool;
    return RegisterToolPlugin(kPanelToolId, "Panel", 0, String(), "panel", t) ? t : nullptr;
  }();
  return tool;
}

class ToolPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    tool = Tool();
    ASSERT_NE(tool, nullptr);
    tool->panel = Panel::kWorking;
    hostctl::ResetToolSettings(kPanelToolId);
    doc = BaseDocument::Alloc();
    InsertBaseDocument(doc);
    SetActiveDocument(doc);
    bd = hostctl::AddView(doc);
    other = hostctl::AddView(doc);
  }
  void TearDown() override {
    hostctl::DeactivateTool();
    hostctl::SetDrawObserver(nullptr);
    KillDocument(doc);
    EXPECT_EQ(g_dialogsAlive, 0);
  }
  PanelTool* tool = nullptr;
  BaseDocument* doc = nullptr;
  BaseDraw* bd = nullptr;
  BaseDraw* other = nullptr;
};

TEST_F(ToolPanel, ActivationOpensTheDialogOnTheSettingsAndLeavingDeletesIt) {
  ASSERT_TRUE(hostctl::ActivateTool(doc, kPanelToolId));
  SubDialog* dlg = hostctl::ToolDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsOpen());
  EXPECT_EQ(hostctl::OpenState(*dlg).pluginid, kPanelToolId);
  EXPECT_EQ(hostctl::LayoutCalls(*dlg), std::vector<std::string>{"AddEditNumberArrows(1000)"});
  Real shown = 0;
  ASSERT_TRUE(dlg->GetReal(kStep, shown));
  EXPECT_EQ(shown, 2.0f);  // InitTool ran before the dialog read the settings

  // The user's value reaches the host's settings container, clamped by the field's range.
  ASSERT_TRUE(hostctl::UserSetGadget(*dlg, kStep, GeData(Real(25))));
  EXPECT_EQ(hostctl::ToolSettings(kPanelToolId)->GetReal(kStep), 10.0f);

  hostctl::DeactivateTool();
  EXPECT_EQ(hostctl::ToolDialog(), nullptr);
  EXPECT_EQ(g_dialogsAlive, 0);
  // The next activation shows a new dialog on the kept settings.
  ASSERT_TRUE(hostctl::ActivateTool(doc, kPanelToolId));
  ASSERT_NE(hostctl::ToolDialog(), nullptr);
  ASSERT_TRUE(hostctl::ToolDialog()->GetReal(kStep, shown));
  EXPECT_EQ(shown, 10.0f);
  EXPECT_EQ(g_dialogsAlive, 1);
}

TEST_F(ToolPanel, NoDialogOrAFailedLayoutShowsNone) {
  for (Panel p : {Panel::kNone, Panel::kFailingLayout}) {
    tool->panel = p;
    ASSERT_TRUE(hostctl::ActivateTool(doc, kPanelToolId));
    EXPECT_EQ(hostctl::ToolDialog(), nullptr);
    EXPECT_EQ(g_dialogsAlive, 0);  // a dialog that did not open is deleted at once
    EXPECT_TRUE(hostctl::OpenDialogs().empty());
  }
}

TEST_F(ToolPanel, ResettingTheActiveToolsSettingsDropsItsDialog) {
  ASSERT_TRUE(hostctl::ActivateTool(doc, kPanelToolId));
  ASSERT_NE(hostctl::ToolDialog(), nullptr);
  hostctl::ResetToolSettings(kPanelToolId);
  EXPECT_EQ(hostctl::ToolDialog(), nullptr);
  EXPECT_EQ(g_dialogsAlive, 0);
}

TEST_F(ToolPanel, ObserverSeesEveryViewOfEveryPassBeforeTheNextClearsIt) {
  ASSERT_TRUE(hostctl::ActivateTool(doc, kPanelToolId));
  std::vector<std::pair<BaseDraw*, Real>> seen;  // view and the end of the tool's line in it
  std::vector<LONG> flags;
  hostctl::SetDrawObserver([&](BaseDraw* v, LONG f) {
    const std::vector<DrawCall>& rec = hostctl::Recording(v);
    seen.emplace_back(v, rec.empty() ? -1.0f : rec.back().points.at(1).x);
    flags.push_back(f);
  });
  ASSERT_TRUE(hostctl::SendMouse(bd, 10, 10, BFM_INPUT_MOUSELEFT, 0));
  const std::vector<std::pair<BaseDraw*, Real>> want = {{bd, 1}, {other, 1}, {bd, 2}, {other, 2}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(flags, (std::vector<LONG>{DRAWVIEWS_TOOL_REDRAW, DRAWVIEWS_TOOL_REDRAW, DRAWVIEWS_TOOL_REDRAW, DRAWVIEWS_TOOL_REDRAW}));

  // Only the view asked for; and an observer taken away sees nothing more.
  seen.clear();
  DrawViews(0x400, other);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, other);
  EXPECT_TRUE(hostctl::SetDrawObserver(nullptr));
  DrawViews(0x400, nullptr);
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
