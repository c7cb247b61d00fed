// Host conveniences: formatting into strings and onto the console.
#include <gtest/gtest.h>

#include <string>

#include "hostctl.h"
#include "myc4dtools.h"

namespace {

TEST(FormatString, FormatsLikePrintf) {
  EXPECT_EQ(FormatString("%d points, %.2f units, %s", 12, 0.5, "done").std(),
            "12 points, 0.50 units, done");
  EXPECT_EQ(FormatString("%s", "").GetLength(), 0);
}

// The cut falls after exactly 2047 characters: a 3000-character argument comes back as its first
// 2047, while a 2047-character argument passes whole.
TEST(FormatString, CutsAt2047Characters) {
  const std::string longText(3000, 'x');
  const String s = FormatString("%s", longText.c_str());
  EXPECT_EQ(s.GetLength(), 2047);
  EXPECT_EQ(s.std(), longText.substr(0, 2047));
  EXPECT_EQ(FormatString("%s", std::string(2047, 'y').c_str()).GetLength(), 2047);
}

TEST(GePrintFormat, ReachesTheConsole) {
  hostctl::ClearConsole();
  // GePrint takes printf-style arguments as well as a plain String. The 2100-character line
  // reaches the console cut to 2047 characters, the same limit FormatString keeps.
  GePrint("failed to register %s (%d)", "Plaxor", 3);
  GePrint(String("plain"));
  const std::string longText(2100, 'z');
  GePrint("%s", longText.c_str());
  const auto lines = hostctl::ConsoleLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "failed to register Plaxor (3)");
  EXPECT_EQ(lines[1], "plain");
  EXPECT_EQ(lines[2], longText.substr(0, 2047));
}

}  // namespace
