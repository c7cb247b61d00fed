// Lines drawn into bitmaps and bitmap-button data.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "c4d.h"

namespace {

// The pixels of an 8 x 6 bitmap that a line from (x1, y1) to (x2, y2) paints.
std::set<std::pair<int, int>> Painted(LONG x1, LONG y1, LONG x2, LONG y2) {
  BaseBitmap* bm = BaseBitmap::Alloc();
  EXPECT_EQ(bm->Init(8, 6, 24), IMAGE_OK);
  bm->SetPen(255, 300, -4);
  bm->Line(x1, y1, x2, y2);
  std::set<std::pair<int, int>> out;
  for (LONG y = 0; y < 6; ++y)
    for (LONG x = 0; x < 8; ++x) {
      UWORD r, g, b;
      bm->GetPixel(x, y, &r, &g, &b);
      if (r || g || b) {
        EXPECT_EQ(r, 255);
        EXPECT_EQ(g, 255);
        EXPECT_EQ(b, 0);
        out.insert({x, y});
      }
    }
  BaseBitmap::Free(bm);
  return out;
}

TEST(BitmapLine, EndsIncludedAndClipped) {
  EXPECT_EQ(Painted(0, 0, 7, 0), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}));
  EXPECT_EQ(Painted(7, 5, 7, 3), (std::set<std::pair<int, int>>{{7, 3}, {7, 4}, {7, 5}}));
  EXPECT_EQ(Painted(2, 2, 2, 2), (std::set<std::pair<int, int>>{{2, 2}}));
  EXPECT_EQ(Painted(0, 0, 3, 3), (std::set<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  // Clipped: only the part inside is drawn, however far the ends lie.
  EXPECT_EQ(Painted(-100, 1, 1000000, 1).size(), 8u);
  EXPECT_EQ(Painted(-2000000000, -2000000000, 2000000000, 2000000000).size(), 6u);
  EXPECT_TRUE(Painted(-5, -5, -1, 20).empty());
  EXPECT_TRUE(Painted(9, 0, 9, 5).empty());
}

TEST(BitmapButton, DataClonesAndCompares) {
  const BitmapButtonStruct a(nullptr, DescID(3002), 4);
  std::unique_ptr<CustomDataType> c(a.Clone());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(a.IsEqual(*c));
  EXPECT_FALSE(a.IsEqual(BitmapButtonStruct(nullptr, DescID(3002), 5)));
  EXPECT_FALSE(a.IsEqual(BitmapButtonStruct(nullptr, DescID(3006), 4)));
  EXPECT_EQ(c->GetCustomTypeId(), CUSTOMDATATYPE_BITMAPBUTTON);
}

}  // namespace
