// The interface values the plug-ins rely on, as the literal numbers the real host gives them. The
// host's headers name them and the plug-ins and tests use the names, so a wrong number behind a
// name would pass every other test; here each name, and each flag set a plug-in builds from
// names, faces its number.
#include <gtest/gtest.h>

#include "agenerator.h"
#include "c4d.h"
#include "durnetids.h"
#include "hennix.h"
#include "kelvane.h"
#include "mktool.h"
#include "paramwrapper.h"

namespace {

struct InterfaceValue {
  const char* name;
  LONG value;
  LONG literal;
};

const InterfaceValue kInterfaceValues[] = {
    // DrawViews flags of a tool's redraws (belmory, kelvane, miskel).
    {"DRAWVIEWS_TOOL_REDRAW", DRAWVIEWS_TOOL_REDRAW, 0x502},
    {"DRAWVIEWS_DRAG_STEP", DRAWVIEWS_DRAG_STEP, 0x2000},
    {"KELVANE_REDRAW", KELVANE_REDRAW, 0x502},
    {"KELVANE_REDRAW_DRAG_STEP", KELVANE_REDRAW_DRAG_STEP, 0x2502},
    {"MISKEL_REDRAW", MISKEL_REDRAW, 0x502},
    {"MISKEL_REDRAW_DRAG_STEP", MISKEL_REDRAW_DRAG_STEP, 0x2502},
    // The button the tools start their drags with (belmory, kelvane, miskel).
    {"KEY_MLEFT", KEY_MLEFT, 0xF000},
    // Clone flags, and the sets the plug-ins clone with.
    {"COPYFLAGS_NO_HIERARCHY", COPYFLAGS_NO_HIERARCHY, 4},
    {"COPYFLAGS_NO_ANIMATION", COPYFLAGS_NO_ANIMATION, 8},
    {"COPYFLAGS_NO_BITS", COPYFLAGS_NO_BITS, 16},
    {"COPYFLAGS_NO_BRANCHES", COPYFLAGS_NO_BRANCHES, 128},
    {"COPYFLAGS_STANDALONE", COPYFLAGS_STANDALONE, 256},
    {"hennix kCopyWhole", kCopyWhole, 256},
    {"plaxor kCloneAlone", kCloneAlone, 284},
    {"kelvane kCloneWithoutTagsAndChildren", kCloneWithoutTagsAndChildren, 404},
    {"DURNET_CLONE_FLAGS", DURNET_CLONE_FLAGS, 132},
    {"durnet's clone without tags and children", COPYFLAGS_NO_HIERARCHY | COPYFLAGS_NO_BRANCHES, 132},
    // Undo kinds (belmory, durnet, kelvane, smooth, varnix).
    {"UNDO_CHANGE", UNDO_CHANGE, 40},
    {"UNDO_CHANGE_NOCHILDS", UNDO_CHANGE_NOCHILDS, 41},
    {"UNDO_CHANGE_SMALL", UNDO_CHANGE_SMALL, 42},
    {"UNDO_NEW", UNDO_NEW, 44},
};

TEST(InterfaceValues, NamesHoldTheHostsNumbers) {
  for (const InterfaceValue& v : kInterfaceValues) EXPECT_EQ(v.value, v.literal) << v.name;
}

}  // namespace
