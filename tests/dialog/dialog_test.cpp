// The stand-in's dialog model: opening, layout, gadget values and ranges, enabling, user actions,
// core messages and commands picked from the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_dialog.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Gadget ids. kButton is 15, which the press test looks for as "Command 15 15".
enum { kNumber = 10, kCount = 11, kAngle = 12, kCheck = 13, kChoice = 14, kButton = 15, kLabel = 16 };

// A dialog that records what the host calls and lays out one gadget of each kind.
class ProbeDialog : public GeDialog {
 public:
  // Host callbacks in the order they arrived. Right after Open it holds exactly two entries, so
  // tests read a third entry as a Command.
  std::vector<std::string> seen;
  // What CreateLayout returns; FALSE lets a test check that a failed layout leaves the dialog
  // closed.
  Bool layoutResult = TRUE;

  Bool CreateLayout() override {
    seen.push_back("CreateLayout");
    // A two-column group holds the label and the three number fields. The host's layout log
    // records it as "GroupBegin(0, 2 columns)".
    GroupBegin(0, 0, 2, 0, String(), 0);
    AddStaticText(kLabel, 0, 0, 0, String("Size"), 0);
    AddEditNumberArrows(kNumber, 0);
    AddEditNumber(kCount, 0);
    AddEditNumberArrows(kAngle, 0);
    GroupEnd();
    AddCheckbox(kCheck, 0, 0, 0, String("Keep"));
    AddComboBox(kChoice, 0);
    AddChild(kChoice, 1, String("One"));
    AddChild(kChoice, 2, String("Two"));
    AddButton(kButton, 0, 0, 0, String("Go"));
    // Seven gadgets in all. The combo's two children are choices, not gadgets, which is why the
    // first test expects 7.
    return layoutResult;
  }
  Bool InitValues() override {
    seen.push_back("InitValues");
    // Range 0..10 with a default of 5. A user's -4 is stored as 0, and a later SetReal of 25 reads
    // back as 10.
    SetReal(kNumber, 5.0f, 0.0f, 10.0f, 0.5f, FORMAT_REAL, 0.0f, 0.0f, FALSE);
    // Range 1..20 with step 1. A typed 4.6 becomes 5, and 50 becomes 20.
    SetLong(kCount, 3, 1, 20, 1);
    // The value is in radians (0.5) while the range is given in degrees. The gadget stores its
    // maximum of 90 degrees as pi/2.
    SetDegree(kAngle, 0.5f, 0.0f, 90.0f, 1.0f);
    SetBool(kCheck, TRUE);
    // Choice 2 is selected; a rejected user pick leaves it at 2.
    SetLong(kChoice, 2);
    return TRUE;
  }
  Bool Command(LONG id, const BaseContainer& msg) override {
    // Logs both the command id and the container's BFM_ACTION_ID. A user action puts the gadget id
    // in both, giving e.g. "Command 15 15".
    seen.push_back("Command " + std::to_string(id) + " " + std::to_string(msg.GetLong(BFM_ACTION_ID)));
    return TRUE;
  }
  Bool CoreMessage(LONG id, const BaseContainer&) override {
    seen.push_back("Core " + std::to_string(id));
    return TRUE;
  }
};

TEST(Dialog, OpenRunsLayoutThenValuesAndRecordsTheCall) {
  ProbeDialog dlg;
  // The plugin id 42 and sub-id 7 given here are what OpenState reports back.
  ASSERT_TRUE(dlg.Open(DLG_TYPE_ASYNC, 42, -1, -1, 0, 0, 7));
  EXPECT_EQ(dlg.seen, (std::vector<std::string>{"CreateLayout", "InitValues"}));
  hostctl::DialogOpenState st = hostctl::OpenState(dlg);
  EXPECT_TRUE(st.open);
  EXPECT_EQ(st.dlgtype, DLG_TYPE_ASYNC);
  EXPECT_EQ(st.pluginid, 42);
  EXPECT_EQ(st.subid, 7);
  EXPECT_EQ(hostctl::OpenDialogs(), std::vector<GeDialog*>{&dlg});
  // A second Open leaves an open dialog as it is.
  EXPECT_TRUE(dlg.Open(DLG_TYPE_ASYNC, 42));
  // Still two entries: the second Open ran neither CreateLayout nor InitValues.
  EXPECT_EQ(dlg.seen.size(), 2u);
  EXPECT_EQ(hostctl::LayoutCalls(dlg).front(), "GroupBegin(0, 2 columns)");
  EXPECT_EQ(hostctl::Gadgets(dlg).size(), 7u);
}

TEST(Dialog, FailedLayoutKeepsTheDialogClosed) {
  ProbeDialog dlg;
  dlg.layoutResult = FALSE;
  // When CreateLayout returns FALSE, Open fails, the dialog joins no list, and RestoreLayout fails
  // as well.
  EXPECT_FALSE(dlg.Open(DLG_TYPE_ASYNC, 1));
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_TRUE(hostctl::OpenDialogs().empty());
  EXPECT_FALSE(dlg.RestoreLayout(1, 0, nullptr));
}

TEST(Dialog, ValuesKeepTheirRangesAndReadAcrossTypes) {
  ProbeDialog dlg;
  ASSERT_TRUE(dlg.Open(DLG_TYPE_ASYNC, 1));
  Real r = 0;
  LONG l = 0;
  Bool b = FALSE;
  EXPECT_TRUE(dlg.GetReal(kNumber, r));
  EXPECT_EQ(r, 5.0f);
  // SetReal succeeds, and the value is kept within the range passed with it.
  EXPECT_TRUE(dlg.SetReal(kNumber, 25.0f, 0.0f, 10.0f));
  dlg.GetReal(kNumber, r);
  EXPECT_EQ(r, 10.0f);  // clamped as the field shows it
  EXPECT_TRUE(dlg.GetLong(kCount, l));
  EXPECT_EQ(l, 3);
  // An integer field also reads as a Real, giving 3.0.
  dlg.GetReal(kCount, r);
  EXPECT_EQ(r, 3.0f);
  dlg.GetReal(kAngle, r);
  EXPECT_FLOAT_EQ(r, 0.5f);  // radians in and out; the range is in degrees
  hostctl::GadgetState g;
  ASSERT_TRUE(hostctl::FindGadget(dlg, kAngle, &g));
  EXPECT_EQ(g.format, FORMAT_DEGREE);
  EXPECT_NEAR(g.max, 3.14159265 / 2, 1e-6);
  EXPECT_TRUE(dlg.GetBool(kCheck, b));
  EXPECT_TRUE(b);
  // Unknown gadgets answer FALSE and leave the output alone.
  l = 99;
  EXPECT_FALSE(dlg.GetLong(999, l));
  EXPECT_EQ(l, 99);
  EXPECT_FALSE(dlg.SetBool(999, TRUE));
  EXPECT_FALSE(dlg.Enable(999, FALSE));
}

// What the user can do with each gadget, enabled or not.
struct UserCase {
  const char* name;
  LONG id;
  GeData value;
  bool disable;
  Bool accepted;
  GeData stored;  // nil: not checked
};

// Runs SetsGadget once per UserCase row, and each row's name becomes the test's suffix.
class DialogUser : public ::testing::TestWithParam<UserCase> {};

TEST_P(DialogUser, SetsGadget) {
  const UserCase& c = GetParam();
  ProbeDialog dlg;
  ASSERT_TRUE(dlg.Open(DLG_TYPE_ASYNC, 1));
  // A disabled gadget must refuse the user's value.
  if (c.disable) dlg.Enable(c.id, FALSE);
  EXPECT_EQ(hostctl::UserSetGadget(dlg, c.id, c.value), c.accepted);
  // seen already holds CreateLayout and InitValues, so a size of 3 means exactly one Command was
  // sent.
  const bool commanded = dlg.seen.size() == 3;
  EXPECT_EQ(commanded, c.accepted == TRUE);
  if (commanded) {
    EXPECT_EQ(dlg.seen[2], "Command " + std::to_string(c.id) + " " + std::to_string(c.id));
  }
  hostctl::GadgetState g;
  // A nil stored value skips this check, as for the button and the unknown id, which hold no
  // value.
  if (!c.stored.IsNil() && hostctl::FindGadget(dlg, c.id, &g)) {
    EXPECT_TRUE(g.value == c.stored);
  }
}

// Accepted rows show clamping to 0..10 and 1..20 and rounding 4.6 to 5. Refused rows leave the
// InitValues value in place: 5.0, or choice 2.
INSTANTIATE_TEST_SUITE_P(
    Gadgets, DialogUser,
    ::testing::Values(
        UserCase{"RealField", kNumber, GeData(Real(2.5f)), false, TRUE, GeData(Real(2.5f))},
        UserCase{"RealFieldClamps", kNumber, GeData(Real(-4.0f)), false, TRUE, GeData(Real(0.0f))},
        UserCase{"IntegerFieldRounds", kCount, GeData(Real(4.6f)), false, TRUE, GeData(LONG(5))},
        UserCase{"IntegerFieldClamps", kCount, GeData(LONG(50)), false, TRUE, GeData(LONG(20))},
        UserCase{"Checkbox", kCheck, GeData(LONG(0)), false, TRUE, GeData(LONG(0))},
        UserCase{"ComboChoice", kChoice, GeData(LONG(1)), false, TRUE, GeData(LONG(1))},
        UserCase{"ComboNotAChoice", kChoice, GeData(LONG(3)), false, FALSE, GeData(LONG(2))},
        UserCase{"NotANumber", kNumber, GeData(Real(NAN)), false, FALSE, GeData(Real(5.0f))},
        UserCase{"TextIntoNumber", kNumber, GeData("x"), false, FALSE, GeData(Real(5.0f))},
        UserCase{"Disabled", kNumber, GeData(Real(1.0f)), true, FALSE, GeData(Real(5.0f))},
        UserCase{"ButtonTakesNoValue", kButton, GeData(LONG(1)), false, FALSE, GeData()},
        UserCase{"Unknown", 999, GeData(LONG(1)), false, FALSE, GeData()}),
    [](const ::testing::TestParamInfo<UserCase>& i) { return std::string(i.param.name); });

// A field the plug-in never gave a value or range keeps what the user types.
TEST(Dialog, FieldWithoutRangeKeepsTheTypedNumber) {
  // Only a layout: there is no InitValues, so the field has neither a value nor a range.
  struct BareDialog : GeDialog {
    Bool CreateLayout() override { return AddEditNumberArrows(kNumber, 0); }
  } dlg;
  ASSERT_TRUE(dlg.Open(DLG_TYPE_ASYNC, 1));
  EXPECT_TRUE(hostctl::UserSetGadget(dlg, kNumber, GeData(Real(7.5f))));
  Real r = 0;
  ASSERT_TRUE(dlg.GetReal(kNumber, r));
  EXPECT_EQ(r, 7.5f);
  // An integer given to a real field reads back as -3.0, and with no range the negative value is
  // kept.
  EXPECT_TRUE(hostctl::UserSetGadget(dlg, kNumber, GeData(LONG(-3))));
  ASSERT_TRUE(dlg.GetReal(kNumber, r));
  EXPECT_EQ(r, -3.0f);
}

TEST(Dialog, ButtonsPressOnlyWhenEnabledAndOpen) {
  ProbeDialog dlg;
  // A dialog that is not open refuses every press.
  EXPECT_FALSE(hostctl::UserPress(dlg, kButton));  // not open yet
  ASSERT_TRUE(dlg.Open(DLG_TYPE_ASYNC, 1));
  EXPECT_TRUE(hostctl::IsGadgetEnabled(dlg, kButton));
  EXPECT_TRUE(hostctl::UserPress(dlg, kButton));
  dlg.Enable(kButton, FALSE);
  EXPECT_FALSE(hostctl::IsGadgetEnabled(dlg, kButton));
  EXPECT_FALSE(hostctl::UserPress(dlg, kButton));
  // A static label cannot be pressed.
  EXPECT_FALSE(hostctl::UserPress(dlg, kLabel));
  // Of the four attempts, only the press while open and enabled reached Command.
  EXPECT_EQ(std::count(dlg.seen.begin(), dlg.seen.end(), "Command 15 15"), 1);
}

TEST(Dialog, CoreMessagesReachOpenDialogsOnly) {
  ProbeDialog open, closed;
  ASSERT_TRUE(open.Open(DLG_TYPE_ASYNC, 1));
  {
    // This dialog is destroyed at the end of the block while still open.
    ProbeDialog gone;
    ASSERT_TRUE(gone.Open(DLG_TYPE_ASYNC, 2));
    EXPECT_EQ(hostctl::OpenDialogs().size(), 2u);
  }
  EXPECT_EQ(hostctl::OpenDialogs().size(), 1u);  // a destroyed dialog leaves the list
  hostctl::SendCoreMessage(EVMSG_CHANGE);
  EXPECT_EQ(open.seen.back(), "Core 604");
  // The dialog that was never opened got no callbacks at all, not even CreateLayout.
  EXPECT_TRUE(closed.seen.empty());
  EXPECT_TRUE(open.Close());
  // After Close, no further core messages arrive, so the count stays at one.
  hostctl::SendCoreMessage(EVMSG_CHANGE);
  EXPECT_EQ(std::count(open.seen.begin(), open.seen.end(), "Core 604"), 1);
}

TEST(Dialog, LoadsItsGadgetsFromADialogResource) {
  const TempFolder folder;
  // An empty path means the temporary folder could not be made.
  ASSERT_FALSE(folder.path.empty());
  const fs::path dir = folder.path;
  fs::create_directories(dir / "res" / "dialogs");
  // A dialog resource is read from res/dialogs/<id>.json below the resource folder. This one has a
  // group with a static text and a number field, a combo with one choice, and a button.
  std::ofstream(dir / "res" / "dialogs" / "5.json")
      << R"({"title": "T", "items": [{"type": "group", "columns": 2, "items": [
           {"type": "static", "text": "A"}, {"type": "editnumber", "id": 1}]},
           {"type": "combo", "id": 2, "choices": [{"id": 7, "name": "Seven"}]},
           {"type": "button", "id": 3, "text": "Go"}]})";
  GeResource res;
  ASSERT_TRUE(res.Init(Filename(dir.c_str())));
  ProbeDialog dlg;
  EXPECT_TRUE(dlg.LoadDialogResource(5, &res, 0));
  std::vector<hostctl::GadgetState> g = hostctl::Gadgets(dlg);
  // Three gadgets: the static text, which has no id, is not among them.
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].type, "editnumber");
  EXPECT_EQ(g[1].choices.size(), 1u);
  EXPECT_EQ(g[2].text, "Go");
  // Clearing the console first makes front() the line logged by the failing load.
  hostctl::ClearConsole();
  // An id with no resource file fails and logs its absence; a null resource also fails.
  EXPECT_FALSE(dlg.LoadDialogResource(6, &res, 0));
  EXPECT_FALSE(dlg.LoadDialogResource(5, nullptr, 0));
  EXPECT_EQ(hostctl::ConsoleLines().front(), "Dialog resource 6 not found");
}

// A command whose state the test sets; Execute and RestoreLayout open its dialog.
class ProbeCommand : public CommandData {
 public:
  // The dialog belongs to the command and is destroyed along with it when the host frees the
  // command.
  ProbeDialog dialog;
  LONG state = CMD_ENABLED;
  LONG GetState(BaseDocument*) override { return state; }
  // Opens under plugin id 77, the same id the command is registered with.
  Bool Execute(BaseDocument*) override { return dialog.Open(DLG_TYPE_ASYNC, 77); }
  Bool RestoreLayout(void* secret) override { return dialog.RestoreLayout(77, 0, secret); }
};

TEST(Dialog, CommandsArePickedAsTheHostWould) {
  ProbeCommand* cmd = gNew ProbeCommand;
  ASSERT_NE(cmd, nullptr);
  // The host keeps cmd; ShutdownHost frees it, not the test.
  ASSERT_TRUE(RegisterCommandPlugin(77, String("Probe"), 0, String(), String("Probe"), cmd));
  cmd->state = CMD_DISABLED;
  // A disabled state refuses the pick, so Execute never runs and the dialog stays closed.
  EXPECT_FALSE(hostctl::PickCommand(77, nullptr));
  EXPECT_FALSE(cmd->dialog.IsOpen());
  cmd->state = CMD_ENABLED;
  EXPECT_TRUE(hostctl::PickCommand(77, nullptr));
  EXPECT_TRUE(cmd->dialog.IsOpen());
  cmd->dialog.Close();
  // Its address serves only as the secret handed through to RestoreLayout.
  int layout = 0;
  EXPECT_TRUE(hostctl::RestoreCommandLayout(77, &layout));
  EXPECT_TRUE(hostctl::OpenState(cmd->dialog).restored);
  // No command is registered under 78.
  EXPECT_FALSE(hostctl::PickCommand(78, nullptr));
  hostctl::ShutdownHost();  // frees the command with its dialog
  EXPECT_TRUE(hostctl::OpenDialogs().empty());
}

}  // namespace
