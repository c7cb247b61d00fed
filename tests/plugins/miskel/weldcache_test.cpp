// The pick cache's checksums and record comparison, on plain numbers. The expected checksums are
// the standard CRC-32 of the same little-endian bytes, XOR 0xFFFFFFFF (the register without the
// final inversion).
#include "weldcache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WeldCacheChecksum, SettingsAreTheRegisterAfterFourBytes) {
  EXPECT_EQ(SettingsChecksum(1), 0x66074786u);
  EXPECT_EQ(SettingsChecksum(0), 0xdebb20e3u);
}

TEST(WeldCacheChecksum, ViewStateInItsOrder) {
  EXPECT_EQ(ViewStateChecksum(ViewState()), 0x8f69e00au);  // no view, no camera
  ViewState s;
  s.viewWords[0] = 1;
  s.viewWords[1] = 2;
  s.viewDirty = 3;
  s.cameraWords[0] = 4;
  s.cameraWords[1] = 5;
  s.cameraDirty = 6;
  s.mode = 5;
  s.right = 639;
  s.bottom = 479;
  EXPECT_EQ(ViewStateChecksum(s), 0xc7ae3851u);
  // Every value counts.
  LONG* fields[] = {&s.viewWords[0], &s.viewWords[1], &s.viewDirty, &s.cameraWords[0], &s.cameraWords[1],
                    &s.cameraDirty, &s.mode, &s.left, &s.top, &s.right, &s.bottom};
  for (LONG* f : fields) {
    ++*f;
    EXPECT_NE(ViewStateChecksum(s), 0xc7ae3851u);
    --*f;
  }
}

DynArray<ObjectRecord> Records(const std::vector<ObjectRecord>& v) {
  DynArray<ObjectRecord> a;
  for (const ObjectRecord& r : v) a.append(r);
  return a;
}

TEST(WeldCacheRecords, DifferInLengthOrAnyWord) {
  const std::vector<ObjectRecord> base = {{1, 2, 3}, {4, 5, 6}};
  const struct {
    const char* name;
    std::vector<ObjectRecord> other;
    Bool differ;
  } cases[] = {{"same", base, FALSE},
               {"first word", {{1, 2, 3}, {9, 5, 6}}, TRUE},
               {"second word", {{1, 9, 3}, {4, 5, 6}}, TRUE},
               {"dirty count", {{1, 2, 3}, {4, 5, 7}}, TRUE},
               {"one fewer", {{1, 2, 3}}, TRUE},
               {"order", {{4, 5, 6}, {1, 2, 3}}, TRUE}};
  for (const auto& c : cases) EXPECT_EQ(RecordsDiffer(Records(base), Records(c.other)), c.differ) << c.name;
  EXPECT_FALSE(RecordsDiffer(Records({}), Records({})));
}

}  // namespace
