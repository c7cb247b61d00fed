// Reading and writing polygon objects as Wavefront OBJ.
#include <gtest/gtest.h>

#include <cstdio>

#include "c4d.h"
#include "hostctl_scene.h"
#include "scene_fixtures.h"

namespace {

TEST(ObjRead, PointsFacesUVsAndIgnoredStatements) {
  const std::string text =
      "# a quad and a triangle\n"
      "mtllib x.mtl\n"
      "o Sheet  \n"
      "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nv 2 0 0.5 1.0\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "vn 0 1 0\n"
      "g part\ns 1\nusemtl red\n"
      "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
      "f -4//1 -1//1 -3//1   # relative indices, no texture\r\n";
  std::string error;
  PolygonObject* op = hostctl::ReadObjText(text, "sheet.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  EXPECT_EQ(op->GetName(), String("Sheet"));
  ASSERT_EQ(op->GetPointCount(), 5);
  ASSERT_EQ(op->GetPolygonCount(), 2);
  EXPECT_EQ(op->GetPointR()[4], Vector(2, 0, 0.5f));
  EXPECT_EQ(op->GetPolygonR()[0], CPolygon(0, 1, 2, 3));
  EXPECT_EQ(op->GetPolygonR()[1], CPolygon(1, 4, 2));
  UVWTag* uvw = static_cast<UVWTag*>(op->GetTag(Tuvw));
  ASSERT_NE(uvw, nullptr);
  EXPECT_EQ(uvw->Get(0).a, Vector(0, 1, 0));  // v flipped: the host's v runs downwards
  EXPECT_EQ(uvw->Get(0).c, Vector(1, 0, 0));
  EXPECT_EQ(uvw->Get(1).a, Vector());
  PolygonObject::Free(op);
}

TEST(ObjRead, LargerFacesBecomeATriangleFan) {
  std::string error;
  PolygonObject* op = hostctl::ReadObjText("v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\nf 1 2 3 4 5\n", "penta", &error);
  ASSERT_NE(op, nullptr) << error;
  ASSERT_EQ(op->GetPolygonCount(), 3);
  EXPECT_EQ(op->GetPolygonR()[0], CPolygon(0, 1, 2));
  EXPECT_EQ(op->GetPolygonR()[2], CPolygon(0, 3, 4));
  EXPECT_EQ(op->GetName(), String("Polygon"));
  PolygonObject::Free(op);
}

struct BadObj {
  const char* name;
  const char* text;
  const char* error;
};

class ObjMalformed : public ::testing::TestWithParam<BadObj> {};

TEST_P(ObjMalformed, IsRejectedNamingTheLine) {
  std::string error;
  EXPECT_EQ(hostctl::ReadObjText(GetParam().text, "bad.obj", &error), nullptr);
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjMalformed,
    ::testing::Values(
        BadObj{"TwoCoordinates", "v 1 2\n", "bad.obj:1: 'v' needs three coordinates"},
        BadObj{"NotANumber", "# c\nv 1 2 x\n", "bad.obj:2: 'x' is not a finite number"},
        BadObj{"NaN", "v nan 0 0\n", "bad.obj:1: 'nan' is not a finite number"},
        BadObj{"TooLargeForAFloat", "v 1e40 0 0\n", "bad.obj:1: coordinate out of range"},
        BadObj{"ShortFace", "v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3: a face needs at least three corners"},
        BadObj{"MissingVertex", "v 0 0 0\nf 1 2 1\n", "bad.obj:2: vertex 2 does not exist (1 vertices)"},
        BadObj{"ZeroIndex", "v 0 0 0\nf 0 1 1\n", "bad.obj:2: bad vertex reference '0'"},
        BadObj{"CornerPastTheVertices", "v 0 0 0\nv 1 0 0\nf 1 2 3\n", "bad.obj:3: vertex 3 does not exist (2 vertices)"},
        BadObj{"RelativeBeforeStart", "v 0 0 0\nf -2 1 1\n", "bad.obj:2: vertex reference '-2' lies before the first vertex"},
        BadObj{"BadTextureReference", "v 0 0 0\n\nf 1/a 1 1\n", "bad.obj:3: bad texture reference '1/a'"},
        BadObj{"MissingTextureVertex", "vt 0 0\nv 0 0 0\nf 1/2 1/1 1/1\n",
               "bad.obj:3: texture vertex 2 does not exist (1 texture vertices)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjWrite, RoundTripKeepsPointsPolygonsAndUVs) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  op->SetName("pair");
  UVWTag* uvw = static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, 2));
  uvw->Set(0, UVWStruct(Vector(0, 0, 0), Vector(0.25f, 0, 0), Vector(0.25f, 0.5f, 0), Vector(0, 0.5f, 0)));
  uvw->Set(1, UVWStruct(Vector(0.5f, 0, 0), Vector(1, 0, 0), Vector(0.75f, 1, 0), Vector(0.75f, 1, 0)));
  op->GetPointW()[3] = Vector(1e7f, 0.333333343f, -0.0f);
  op->GetPointW()[4] = Vector(0.1f, -2.5e-7f, 3.0f);
  std::string text, error;
  ASSERT_TRUE(hostctl::WriteObjText(op, &text, &error)) << error;
  PolygonObject* back = hostctl::ReadObjText(text, "round", &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->GetName(), String("pair"));
  ASSERT_EQ(back->GetPointCount(), 5);
  for (LONG i = 0; i < 5; ++i) EXPECT_EQ(back->GetPointR()[i], op->GetPointR()[i]);
  ASSERT_EQ(back->GetPolygonCount(), 2);
  EXPECT_EQ(back->GetPolygonR()[1], CPolygon(1, 4, 2));
  UVWTag* buvw = static_cast<UVWTag*>(back->GetTag(Tuvw));
  ASSERT_NE(buvw, nullptr);
  EXPECT_EQ(buvw->Get(1).c, Vector(0.75f, 1, 0));
  EXPECT_EQ(buvw->Get(0).b, Vector(0.25f, 0, 0));
  PolygonObject::Free(back);
  PolygonObject::Free(op);
}

TEST(ObjWrite, FilesAndBadInput) {
  PolygonObject* op = fixtures::Grid(2, 2);
  const std::string path = ::testing::TempDir() + "scene_grid.obj";
  std::string error;
  ASSERT_TRUE(hostctl::WriteObjFile(op, path, &error)) << error;
  PolygonObject* back = hostctl::ReadObjFile(path, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->GetPolygonCount(), 4);
  EXPECT_EQ(back->GetTag(Tuvw), nullptr);
  PolygonObject::Free(back);
  std::remove(path.c_str());
  EXPECT_EQ(hostctl::ReadObjFile(path, &error), nullptr);
  EXPECT_EQ(error, path + ": cannot be opened");
  EXPECT_FALSE(hostctl::WriteObjFile(op, "/nonexistent-dir/x.obj", &error));
  EXPECT_EQ(error, "/nonexistent-dir/x.obj: cannot be written");
  op->GetPolygonW()[3].c = 50;
  std::string text;
  EXPECT_FALSE(hostctl::WriteObjText(op, &text, &error));
  EXPECT_EQ(error, "polygon 3 refers to point 50 of 9");
  PolygonObject::Free(op);
}

}  // namespace
