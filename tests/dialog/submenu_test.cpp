// Commands shown as submenus: the container the host's menu shows and the pick of an entry, which
// the command's state gates like a menu pick.
#include <gtest/gtest.h>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_command.h"

namespace {

// Builds a submenu of two entries, and records which entry is picked while its state allows it.
class SubMenuCommand : public CommandData {
 public:
  // Ids 1 and 2 label the entries; the host shows this container as the submenu.
  Bool GetSubContainer(BaseDocument*, BaseContainer& submenu) override {
    submenu.SetString(1, String("One"));
    submenu.SetString(2, String("Two"));
    return TRUE;
  }
  // Stores the picked entry's id so the test can see what reached the command.
  Bool ExecuteSubID(BaseDocument*, LONG id) override {
    picked = id;
    return TRUE;
  }
  LONG GetState(BaseDocument*) override { return state; }
  LONG state = CMD_ENABLED;
  LONG picked = 0;
};

TEST(SubMenu, TheMenuShowsTheFilledContainerAndPicksFollowTheState) {
  SubMenuCommand* cmd = gNew SubMenuCommand;
  ASSERT_NE(cmd, nullptr);
  ASSERT_TRUE(RegisterCommandPlugin(81, String("Menu"), 0, String(), String("Menu"), cmd));
  // Filled by the command's GetSubContainer.
  const BaseContainer menu = hostctl::CommandSubMenu(81, nullptr);
  EXPECT_EQ(menu.GetString(1).std(), "One");
  EXPECT_EQ(menu.GetString(2).std(), "Two");
  EXPECT_TRUE(hostctl::PickSubCommand(81, 2, nullptr));
  EXPECT_EQ(cmd->picked, 2);
  cmd->state = CMD_DISABLED;
  // A disabled command refuses the pick, so picked still holds 2.
  EXPECT_FALSE(hostctl::PickSubCommand(81, 1, nullptr));
  EXPECT_EQ(cmd->picked, 2);
  // Frees the registered command so later tests start with no commands.
  hostctl::ShutdownHost();
}

TEST(SubMenu, ACommandWithoutSubmenuOrNoCommandGivesNothing) {
  CommandData* plain = gNew CommandData;
  ASSERT_NE(plain, nullptr);
  ASSERT_TRUE(RegisterCommandPlugin(82, String("Plain"), 0, String(), String("Plain"), plain));
  // The base CommandData fills nothing, so the container has no first entry and its index id is
  // NOTOK.
  EXPECT_EQ(hostctl::CommandSubMenu(82, nullptr).GetIndexId(0), NOTOK);
  EXPECT_FALSE(hostctl::PickSubCommand(82, 1, nullptr));
  // No command is registered under 83, which also gives an empty menu and a refused pick.
  EXPECT_EQ(hostctl::CommandSubMenu(83, nullptr).GetIndexId(0), NOTOK);
  EXPECT_FALSE(hostctl::PickSubCommand(83, 1, nullptr));
  hostctl::ShutdownHost();
}

}  // namespace
