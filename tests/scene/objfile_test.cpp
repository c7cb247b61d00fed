// Reading and writing OBJ files: what a file becomes, what is refused, and a round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "c4d.h"
#include "c4d_scene_control.h"

namespace {

std::string TempFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".obj")).string();
}

struct ObjCase {
  const char* name;
  const char* text;
  LONG points;               // -1: refused
  std::vector<CPolygon> polys;
  const char* error;         // fragment of the error when refused
};

class ObjRead : public ::testing::TestWithParam<ObjCase> {};

TEST_P(ObjRead, Reads) {
  const ObjCase& c = GetParam();
  const std::string path = TempFile(c.name);
  std::ofstream(path) << c.text;
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile(path, &error);
  if (c.points < 0) {
    EXPECT_EQ(op, nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  } else {
    ASSERT_NE(op, nullptr) << error;
    EXPECT_EQ(op->GetPointCount(), c.points);
    ASSERT_EQ(op->GetPolygonCount(), LONG(c.polys.size()));
    for (size_t i = 0; i < c.polys.size(); ++i) EXPECT_EQ(op->GetPolygonR()[i], c.polys[i]) << i;
    PolygonObject::Free(op);
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ObjRead,
    ::testing::Values(
        ObjCase{"QuadAndTriangle", "# c\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf 1 2 3 4\nf 2//1 3//1 1//1\n", 4,
                {CPolygon(0, 1, 2, 3), CPolygon(1, 2, 0)}, ""},
        ObjCase{"NegativeIndices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", 3, {CPolygon(0, 1, 2)}, ""},
        ObjCase{"PentagonBecomesAFan", "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\nf 1 2 3 4 5\n", 5,
                {CPolygon(0, 1, 2), CPolygon(0, 2, 3), CPolygon(0, 3, 4)}, ""},
        ObjCase{"CornerPastTheVertices", "v 0 0 0\nv 1 0 0\nf 1 2 3\n", -1, {}, ":3: face corner \"3\""},
        ObjCase{"ZeroIndex", "v 0 0 0\nf 0 1 1\n", -1, {}, "names no vertex"},
        ObjCase{"TwoCorners", "v 0 0 0\nv 1 0 0\nf 1 2\n", -1, {}, "at least three corners"},
        ObjCase{"ShortVertex", "v 0 0\n", -1, {}, ":1: a vertex needs three finite numbers"}),
    [](const ::testing::TestParamInfo<ObjCase>& i) { return std::string(i.param.name); });

TEST(ObjFile, RoundTripKeepsPointsExactly) {
  PolygonObject* op = PolygonObject::Alloc(4, 2);
  ASSERT_NE(op, nullptr);
  const Vector pts[4] = {Vector(0.1f, -2.5e-7f, 3.0f), Vector(1e7f, 0.333333343f, -0.0f), Vector(1, 1, 1), Vector(-4, 5, 6)};
  std::copy(pts, pts + 4, op->GetPointW());
  op->GetPolygonW()[0] = CPolygon(0, 1, 2, 3);
  op->GetPolygonW()[1] = CPolygon(3, 2, 1);
  const std::string path = TempFile("roundtrip");
  std::string error;
  ASSERT_TRUE(hostctl::WriteObjFile(op, path, &error)) << error;
  PolygonObject* back = hostctl::ReadObjFile(path, &error);
  ASSERT_NE(back, nullptr) << error;
  for (LONG i = 0; i < 4; ++i) EXPECT_EQ(back->GetPointR()[i], pts[i]) << i;
  EXPECT_EQ(back->GetPolygonR()[0], CPolygon(0, 1, 2, 3));
  EXPECT_EQ(back->GetPolygonR()[1], CPolygon(3, 2, 1));
  EXPECT_FALSE(hostctl::WriteObjFile(op, "/nonexistent-dir/x.obj", &error));
  EXPECT_EQ(hostctl::ReadObjFile("/nonexistent-dir/x.obj", &error), nullptr);
  PolygonObject::Free(op);
  PolygonObject::Free(back);
  std::filesystem::remove(path);
}

}  // namespace
