// Popup menus answer the scripted choice and are recorded.
#include <gtest/gtest.h>

#include "c4d.h"
#include "hostctl_view.h"

namespace {

// The entries map menu ids to labels, and 900003 holds a sub-menu container. Within the sub-menu,
// id 1 is a title and id 0 with an empty label is a separator, so neither can be chosen.
BaseContainer BoxMenu() {
  BaseContainer menu;
  menu.InsData(900002, GeData("Auto Align Box&c&"));
  menu.InsData(900001, GeData("Reset Box"));
  BaseContainer sub;
  sub.InsData(1, GeData("Boundingbox"));
  sub.InsData(900004, GeData("All"));
  sub.InsData(0, GeData(""));
  sub.InsData(900005, GeData("Cube"));
  menu.InsData(900003, GeData(sub));
  return menu;
}

// Queued choices are answered first in, first out, and an empty queue answers 0. Every showing is
// recorded, cancelled ones included, along with its flags and menu.
TEST(PopupMenu, AnswersScriptedChoicesInOrder) {
  hostctl::ClearPopups();
  hostctl::QueuePopupChoice(900005);  // an entry of the sub-menu
  hostctl::QueuePopupChoice(900001);
  const BaseContainer menu = BoxMenu();
  EXPECT_EQ(ShowPopupMenu(nullptr, 0x7fffffff, 0x7fffffff, menu, 8), 900005);
  EXPECT_EQ(ShowPopupMenu(nullptr, 0x7fffffff, 0x7fffffff, menu, 8), 900001);
  EXPECT_EQ(ShowPopupMenu(nullptr, 0x7fffffff, 0x7fffffff, menu, 8), 0);  // nothing left: cancelled
  const std::vector<hostctl::PopupRecord> shown = hostctl::PopupsShown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].flags, 8);
  EXPECT_EQ(shown[0].menu.GetString(900001), String("Reset Box"));
}

// A queued id that names no choosable entry, whether a title, separator, unknown id or sub-menu,
// is answered as cancelled with 0.
TEST(PopupMenu, ChoiceOutsideTheMenuCancels) {
  hostctl::ClearPopups();
  const BaseContainer menu = BoxMenu();
  for (LONG bad : {LONG(1), LONG(0), LONG(12345), LONG(900003)}) {  // a title, a separator, unknown, a sub-menu
    hostctl::QueuePopupChoice(bad);
    EXPECT_EQ(ShowPopupMenu(nullptr, 10, 10, menu, 0), 0) << bad;
  }
}

}  // namespace
