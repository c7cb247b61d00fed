// Reading and writing polygon objects as Wavefront OBJ.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "scene_fixtures.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;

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
  // The host's convention: z negated, each face's corners turned round from the first.
  EXPECT_EQ(op->GetPointR()[4], Vector(2, 0, -0.5f));
  EXPECT_EQ(op->GetPolygonR()[0], CPolygon(0, 3, 2, 1));
  EXPECT_EQ(op->GetPolygonR()[1], CPolygon(1, 2, 4));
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
  // The fan of the host's corner order 0 4 3 2 1.
  EXPECT_EQ(op->GetPolygonR()[0], CPolygon(0, 4, 3));
  EXPECT_EQ(op->GetPolygonR()[2], CPolygon(0, 2, 1));
  EXPECT_EQ(op->GetName(), String("Polygon"));
  PolygonObject::Free(op);
}

// The written corners (0-based points) of each face of an OBJ text.
std::vector<std::vector<LONG>> WrittenFaces(const std::string& text) {
  std::vector<std::vector<LONG>> faces;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("f ", 0) != 0) continue;
    std::istringstream words(line.substr(2));
    faces.emplace_back();
    for (std::string w; words >> w;) faces.back().push_back(std::stol(w.substr(0, w.find('/'))) - 1);
  }
  return faces;
}

struct FaceMapCase {
  const char* name;
  std::string faces;  // after the points
  std::vector<LONG> polygons, edges;
};

class ObjFaceMap : public ::testing::TestWithParam<FaceMapCase> {};

// Each side the file writes is the host edge between the two points the file gives it (the host
// runs it the other way round), or none where the reader merged a repeated corner.
TEST_P(ObjFaceMap, NamesTheHostPolygonsAndEdgesOfTheFilesFacesAndSides) {
  const FaceMapCase& c = GetParam();
  const std::string text = "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\nv 3 3 0\nvt 0 0\nvt 1 1\n" + c.faces;
  hostctl::ObjFaces map;
  map.edges = {99};  // whatever was there goes
  std::string error;
  PolygonObject* op = hostctl::ReadObjText(text, "faces", &error, &map);
  ASSERT_NE(op, nullptr) << error;
  EXPECT_EQ(map.polygons, c.polygons);
  EXPECT_EQ(map.edges, c.edges);
  const std::vector<std::vector<LONG>> faces = WrittenFaces(text);
  ASSERT_EQ(map.FaceCount(), LONG(faces.size()));
  ASSERT_EQ(map.sides.size(), faces.size() + 1);
  EXPECT_EQ(hostctl::ObjFaceCount(op), LONG(faces.size()));
  for (size_t f = 0; f < faces.size(); ++f) {
    const std::vector<LONG>& w = faces[f];
    ASSERT_EQ(map.sides[f + 1] - map.sides[f], LONG(w.size())) << f;
    for (size_t j = 0; j < w.size(); ++j) {
      const LONG e = map.edges[size_t(map.sides[f]) + j], from = w[j], to = w[(j + 1) % w.size()];
      SCOPED_TRACE(testing::Message() << "face " << f << " side " << j);
      if (e < 0) {
        EXPECT_EQ(from, to);
        continue;
      }
      ASSERT_GE(e / 4, map.polygons[f]);
      ASSERT_LT(e / 4, map.polygons[f + 1]);
      const CPolygon& p = op->GetPolygonR()[e / 4];
      EXPECT_EQ(p[e % 4], to);
      EXPECT_EQ(p[(e % 4 + 1) % 4], from);
    }
  }
  PolygonObject::Free(op);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, ObjFaceMap,
    ::testing::Values(
        // The host's quad a d c b: file side j is host side 3 - j.
        FaceMapCase{"Quad", "f 1 2 3 4\n", {0, 1}, {3, 2, 1, 0}},
        // a c b b: sides 3, 1 and 0 (side 2 joins b to itself).
        FaceMapCase{"Triangle", "f 1 2 3\n", {0, 1}, {3, 1, 0}},
        // The fan's outline, the file's sides turned round.
        FaceMapCase{"Pentagon", "f 1 2 3 4 5\n", {0, 3}, {11, 9, 5, 1, 0}},
        FaceMapCase{"PentagonAfterAQuad", "f 1 2 3 4\nf 2 3 4 5 6\nf 1 2 6\n", {0, 1, 4, 5},
                    {3, 2, 1, 0, 15, 13, 9, 5, 4, 19, 17, 16}},
        // A repeated corner is one corner: the sides into it or out of it are the triangle's.
        FaceMapCase{"RepeatedLastCorner", "f 1 2 3 3\n", {0, 1}, {3, 1, -1, 0}},
        FaceMapCase{"RepeatedFirstCorner", "f 1 1 2 3\n", {0, 1}, {-1, 3, 1, 0}},
        FaceMapCase{"LastCornerIsTheFirst", "f 1 2 3 1\n", {0, 1}, {3, 1, 0, -1}},
        FaceMapCase{"PentagonWithARepeatIsAQuad", "f 1 2 2 3 4\n", {0, 1}, {3, -1, 2, 1, 0}},
        // One point with two texture corners stays two corners, the side between them an edge.
        FaceMapCase{"OnePointTwoTextureCorners", "f 1/1 2/1 2/2 3/1\n", {0, 1}, {3, 2, 1, 0}},
        // Left with fewer than three corners, a face stays as written.
        FaceMapCase{"TooFewDistinctCorners", "f 1 1 2\n", {0, 1}, {3, 1, 0}},
        // A face of more than 16 corners is cut in halves before its runs become fans: its sides
        // lie on triangles all over the face, not along one fan.
        FaceMapCase{"EighteenCornersCutInHalves",
                    "v 4 0 0\nv 5 0 0\nv 6 0 0\nv 7 0 0\nv 8 0 0\nv 9 0 0\nv 10 0 0\nv 11 0 0\n"
                    "v 12 0 0\nv 13 0 0\nv 14 0 0\nv 15 0 0\nf 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n",
                    {0, 16}, {31, 61, 57, 53, 49, 45, 41, 37, 33, 32, 25, 21, 17, 13, 9, 5, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadObj {
  const char* name;
  std::string text;
  std::string error;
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
               "bad.obj:3: texture vertex 2 does not exist (1 texture vertices)"},
        BadObj{"Hexadecimal", "v 0x10 0 0\n", "bad.obj:1: '0x10' is not a decimal number"},
        BadObj{"HexadecimalFloat", "v 0 -0X1p3 0\n", "bad.obj:1: '-0X1p3' is not a decimal number"},
        BadObj{"HexadecimalTexture", "vt 0 0\nvt 0.5 0x1p-1\n", "bad.obj:2: texture coordinate is not a decimal number"},
        BadObj{"TextureTooLargeForAFloat", "vt 0 0\nvt 0.5 -1e39\n", "bad.obj:2: texture coordinate out of range"},
        // A point is x y z, a weight w, a colour r g b or both after it: every value a number.
        BadObj{"FiveValues", "v 1 2 3 4 5\n", "bad.obj:1: 'v' has 5 values; it takes x y z [w] [r g b]"},
        BadObj{"EightValues", "v 0 0 0\nv 1 2 3 1 0.5 0.5 0.5 0\n",
               "bad.obj:2: 'v' has 8 values; it takes x y z [w] [r g b]"},
        BadObj{"HexadecimalWeight", "v 1 2 3 0x1\n", "bad.obj:1: '0x1' is not a decimal number"},
        BadObj{"ColourNotANumber", "v 1 2 3 0.5 red 0.5\n", "bad.obj:1: 'red' is not a finite number"},
        BadObj{"HexadecimalColourAfterWeight", "v 1 2 3 1 0 0 0X1\n", "bad.obj:1: '0X1' is not a decimal number"},
        BadObj{"HexadecimalTextureDepth", "vt 0 0 0x10\n", "bad.obj:1: texture coordinate is not a decimal number"},
        // A number longer than a word is read whole; a word that is none is shown cut.
        BadObj{"LongBeyondTheFloatRange", "v 0 " + std::string(300, '1') + " 0\n",
               "bad.obj:1: coordinate out of range"},
        BadObj{"LongNotANumber", "v " + std::string(300, '1') + "x 0 0\n",
               "bad.obj:1: '" + std::string(256, '1') + "...' is not a finite number"},
        BadObj{"LongWithoutExponent", "v 0 0 " + std::string(300, '1') + "e\n",
               "bad.obj:1: '" + std::string(256, '1') + "...' is not a finite number"},
        // Even in a comment: a NUL byte means the file is not text.
        BadObj{"NulByte", "v 0 0 0\n# a\0b\nv 1 0 0\n"s, "bad.obj:2: NUL byte"},
        BadObj{"NulByteInAWord", "v 0 0 0\n\nv 1\0 0 0\n"s, "bad.obj:3: NUL byte"}),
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

// Files as the writers write them (9 significant digits, a `vt` per polygon corner) come back
// byte for byte: the host's convention is the file's mirrored, and writing mirrors back. The
// texts hold z of both signs and "0"; a mesh's "-0" stays too, while what the views show is
// placed through its global matrix, whose sums make every zero "0". Files from other tools come
// back in the writer's form (written).
struct RoundTrip {
  const char* name;
  std::string text;
  bool shown;  // through a document and WriteVisibleObjText (lines), else WriteObjText
  std::string written = std::string();  // what is written when it is not text
};

// A UTF-8 byte-order mark.
const std::string kMark = "\xEF\xBB\xBF";
// A triangle with and without texture vertices, before its face.
const std::string kTriangle = "o T\nv 0 0 0\nv 1 0 2\nv 0 1 -2\n";
const std::string kTriangleUV = kTriangle + "vt 0 0\nvt 1 0.5\nvt 0 1\n";

class ObjRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ObjRoundTrip, ComesBackByteForByte) {
  std::string error, text;
  if (!GetParam().shown) {
    PolygonObject* op = hostctl::ReadObjText(GetParam().text, "in.obj", &error);
    ASSERT_NE(op, nullptr) << error;
    EXPECT_TRUE(hostctl::WriteObjText(op, &text, &error)) << error;
    PolygonObject::Free(op);
  } else {
    BaseObject* op = hostctl::ReadObjGeometryText(GetParam().text, "in.obj", &error);
    ASSERT_NE(op, nullptr) << error;
    BaseDocument* doc = BaseDocument::Alloc();
    doc->InsertObject(op, nullptr, nullptr);
    ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
    EXPECT_TRUE(hostctl::WriteVisibleObjText(doc, &text, &error)) << error;
    BaseDocument::Free(doc);
  }
  EXPECT_EQ(text, GetParam().written.empty() ? GetParam().text : GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ObjRoundTrip,
    ::testing::Values(
        RoundTrip{"Quads",
                  "o Quads\nv 0 0 0\nv 1 0 -0\nv 1 1 2.5\nv 0 1 -2.5\nv 2 0 0.333333343\nv 2 1 -10000000\n"
                  "f 1 2 3 4\nf 2 5 6 3\n",
                  false},
        RoundTrip{"Triangles", "o Triangles\nv 0 0 1\nv 1 0 -0\nv 0 1 0\nv 1 1 -2.49999999e-07\nf 1 2 3\nf 2 4 3\n",
                  false},
        RoundTrip{"Ngons", "o Ngons\nv 0 0 0\nv 2 0 1\nv 3 2 -1\nv 1 3 0.5\nv -1 2 -0\nv 4 0 0\nf 1 2 3 4 5\nf 2 6 3\n",
                  false},
        RoundTrip{"Uvs",
                  "o Uvs\nv 0 0 0\nv 1 0 -1\nv 1 1 1\nv 0 1 -0\nv 2 0 0\n"
                  "vt 0 0\nvt 0.5 0\nvt 0.5 0.25\nvt 0 1\nvt 0.5 0\nvt 1 0.100000024\nvt 0.5 0.25\n"
                  "f 1/1 2/2 3/3 4/4\nf 2/5 5/6 3/7\n",
                  false},
        // The pentagon's texture vertices run over its fan in the host's corner order: the
        // triangles 1 4 5, 1 3 4 and 1 2 3 of the file's corners.
        RoundTrip{"Mixed",
                  "o Mixed\nv 0 0 0\nv 2 0 -0\nv 3 2 1.5\nv 1 3 -1.5\nv -1 2 0\nv 4 0 0.75\nv 4 2 -0.75\n"
                  "vt 0 0\nvt 0.25 1\nvt 0 0.5\nvt 0 0\nvt 0.75 0.75\nvt 0.25 1\nvt 0 0\nvt 0.5 0\nvt 0.75 0.75\n"
                  "vt 0.5 0\nvt 1 0\nvt 1 0.5\nvt 0.75 0.75\nvt 0.5 0\nvt 1 0\nvt 0.75 0.75\n"
                  "f 1/1 2/8 3/9 4/6 5/3\nf 2/10 6/11 7/12 3/13\nf 2/14 6/15 3/16\n",
                  false},
        RoundTrip{"ShownMesh", "o Shown\nv 0 0 0\nv 1 0 0\nv 1 1 2\nv 0 1 -2\nv 2 0 0.5\nf 1 2 3 4\nf 2 5 3\n", true},
        RoundTrip{"Lines", "o Wire\nv 0 0 0\nv 10 0 -2.5\nv 10 5 3\nv 0 5 0\nv 5 5 1\nv 5 0 0\nl 1 2 3\nl 4 5 6 4\n",
                  true},
        // A triangle written as a face that repeats a corner is read as a triangle.
        RoundTrip{"RepeatedLastCorner", kTriangle + "f 1 2 3 3\n", false, kTriangle + "f 1 2 3\n"},
        RoundTrip{"RepeatedFirstCorner", kTriangle + "f 1 1 2 3\n", false, kTriangle + "f 1 2 3\n"},
        RoundTrip{"RepeatedMiddleCorner", kTriangle + "f 1 2 2 3\n", false, kTriangle + "f 1 2 3\n"},
        RoundTrip{"RepeatedLastCornerUV", kTriangleUV + "f 1/1 2/2 3/3 3/3\n", false, kTriangleUV + "f 1/1 2/2 3/3\n"},
        RoundTrip{"RepeatedFirstCornerUV", kTriangleUV + "f 1/1 1/1 2/2 3/3\n", false,
                  kTriangleUV + "f 1/1 2/2 3/3\n"},
        RoundTrip{"RepeatedMiddleCornerUV", kTriangleUV + "f 1/1/1 2/2/1 2/2/1 3/3/1\n", false,
                  kTriangleUV + "f 1/1 2/2 3/3\n"},
        // Repeats around the end of a larger face go too; a corner whose texture reference differs
        // stays, and so does a face with fewer than three corners left.
        RoundTrip{"RepeatsInALargerFace", "o P\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 2 3 4 1\n", false,
                  "o P\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"},
        RoundTrip{"RepeatedPointOtherTexture", kTriangleUV + "f 1/1 2/2 3/3 3/1\n", false,
                  kTriangleUV + "vt 0 0\nf 1/1 2/2 3/3 3/4\n"},
        RoundTrip{"TooFewCornersLeft", kTriangle + "f 1 1 2\nf 3 3 3\n", false},
        RoundTrip{"ByteOrderMark", kMark + kTriangle + "f 1 2 3\n", false, kTriangle + "f 1 2 3\n"},
        // Files joined one after the other (cat a.obj b.obj): a mark starts a later line.
        RoundTrip{"ByteOrderMarkOnLaterLines",
                  kMark + "o T\nv 0 0 0\n" + kMark + "v 1 0 2\nv 0 1 -2\n" + kMark + "# b.obj\n" + kMark + "f 1 2 3\n",
                  false, kTriangle + "f 1 2 3\n"},
        // Vertex colours (after x y z, or after x y z w) are ignored, as the weight is.
        RoundTrip{"VertexColours", "o T\nv 0 0 0 1 0 0\nv 1 0 2 1 0.5 0 0.25\nv 0 1 -2 0.5\nf 1 2 3\n", false,
                  kTriangle + "f 1 2 3\n"},
        // Numbers longer than a word: leading and trailing zeros, a point far from the digits,
        // more digits than a double holds, a long exponent, a zero's sign.
        RoundTrip{"LongDecimals",
                  "o L\nv 1." + std::string(300, '0') + " " + std::string(300, '0') + "2.5 -12345678" +
                      std::string(300, '0') + "e-300\nv 0." + std::string(300, '0') + "15e301 2e" +
                      std::string(300, '0') + "1 1." + std::string(999, '9') + "\nv -0." + std::string(300, '0') +
                      " 0." + std::string(1000, '0') + " 0\nf 1 2 3\n",
                  false, "o L\nv 1 2.5 -12345678\nv 1.5 20 2\nv -0 0 0\nf 1 2 3\n"},
        // A number below the double range is finite: it reads as the float it comes nearest to.
        RoundTrip{"Subnormals", "o S\nv 1e-320 -4.9e-324 1e-400\nv 1 0 2\nv 0 1 -2\nf 1 2 3\n", false,
                  "o S\nv 0 -0 0\nv 1 0 2\nv 0 1 -2\nf 1 2 3\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjWrite, FilesAndBadInput) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  PolygonObject* op = fixtures::Grid(2, 2);
  const std::string path = folder / "grid.obj";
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
  EXPECT_EQ(error, "/nonexistent-dir/x.obj: cannot be written (No such file or directory)");
  op->GetPolygonW()[3].c = 50;
  std::string text;
  EXPECT_FALSE(hostctl::WriteObjText(op, &text, &error));
  EXPECT_EQ(error, "polygon 3 refers to point 50 of 9");
  PolygonObject::Free(op);
}

// A fresh folder per test, removed afterwards.
class ObjFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path.empty());
    dir_ = folder_.path;
  }
  void TearDown() override { hostctl::FailFileWritesAfter(-1); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  TempFolder folder_;
  std::string dir_;
};

// What a user may hand over in place of a mesh file: a device that never ends, a folder, a pipe
// that would block. Each is refused before anything is read.
TEST_F(ObjFiles, ReadingRefusesWhatIsNotARegularFile) {
  ASSERT_EQ(mkfifo(Path("pipe.obj").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(Path("folder.obj")));
  std::filesystem::create_symlink("/dev/zero", Path("zero.obj"));
  const std::string cases[][2] = {
      {"/dev/zero", "/dev/zero is not a regular file"},
      {Path("zero.obj"), Path("zero.obj") + " is not a regular file"},
      {Path("folder.obj"), Path("folder.obj") + " is not a regular file"},
      {Path("pipe.obj"), Path("pipe.obj") + " is not a regular file"},
      {Path("missing.obj"), Path("missing.obj") + ": cannot be opened"}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(hostctl::ReadObjFile(c[0], &error), nullptr) << c[0];
    EXPECT_EQ(error, c[1]);
  }
}

// A disk that fills up part of the way through: the existing file keeps every byte and the
// unfinished new one is gone, whether the first or a later block fails.
TEST_F(ObjFiles, AFailedWriteLeavesTheTargetAsItWas) {
  PolygonObject* op = fixtures::Grid(40, 40);
  const std::string target = Path("mesh.obj");
  std::ofstream(target, std::ios::binary) << "o Before\nv 0 0 0\n";
  const std::string before = FileBytes(target);
  for (LLONG limit : {0LL, 100LL, 40000LL}) {
    hostctl::FailFileWritesAfter(limit);
    std::string error;
    EXPECT_FALSE(hostctl::WriteObjFile(op, target, &error)) << limit;
    EXPECT_EQ(error, target + ": cannot be written (No space left on device)");
    EXPECT_EQ(FileBytes(target), before) << limit;
    EXPECT_EQ(Entries(), std::set<std::string>{"mesh.obj"}) << limit;
  }
  hostctl::FailFileWritesAfter(-1);
  std::string error, text;
  ASSERT_TRUE(hostctl::WriteObjFile(op, target, &error)) << error;
  ASSERT_TRUE(hostctl::WriteObjText(op, &text, &error));
  EXPECT_EQ(FileBytes(target), text);
  EXPECT_EQ(Entries(), std::set<std::string>{"mesh.obj"});

  // A polygon with a bad corner stops the write half way: the file stays as it was too.
  op->GetPolygonW()[1500].a = 99999;
  EXPECT_FALSE(hostctl::WriteObjFile(op, target, &error));
  EXPECT_EQ(error, "polygon 1500 refers to point 99999 of 1681");
  EXPECT_EQ(FileBytes(target), text);
  EXPECT_EQ(Entries(), std::set<std::string>{"mesh.obj"});
  PolygonObject::Free(op);
}

// A byte-order mark at the start of a line is skipped wherever the line starts in the reader's
// buffers of 32 KiB, the mark wholly in one or split between two.
TEST_F(ObjFiles, ByteOrderMarkAcrossTheReadBuffer) {
  for (size_t before : {32765u, 32766u, 32767u, 32768u}) {
    const std::string head = "v 0 0 0\n#";
    const std::string text =
        head + std::string(before - head.size() - 1, 'c') + "\n" + kMark + "v 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::ofstream(Path("marks.obj"), std::ios::binary) << text;
    std::string error;
    PolygonObject* op = hostctl::ReadObjFile(Path("marks.obj"), &error);
    ASSERT_NE(op, nullptr) << before << ": " << error;
    ASSERT_EQ(op->GetPointCount(), 3) << before;
    EXPECT_EQ(op->GetPointR()[1], Vector(1, 0, 0)) << before;
    PolygonObject::Free(op);
  }
}

// Outputs that are not regular files are refused and left alone; a replaced file keeps its
// permissions, and a link keeps pointing at the file, which gets the new text.
TEST_F(ObjFiles, WritingKeepsWhatTheTargetIs) {
  PolygonObject* op = fixtures::Grid(2, 2);
  std::string error, text;
  ASSERT_TRUE(hostctl::WriteObjText(op, &text, &error));
  ASSERT_TRUE(std::filesystem::create_directory(Path("folder.obj")));
  ASSERT_EQ(mkfifo(Path("pipe.obj").c_str(), 0600), 0);
  for (const std::string& target : {std::string("/dev/null"), Path("folder.obj"), Path("pipe.obj")}) {
    EXPECT_FALSE(hostctl::WriteObjFile(op, target, &error)) << target;
    EXPECT_EQ(error, target + " is not a regular file");
  }
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder.obj")));
  EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe.obj")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  std::ofstream(Path("kept.obj")) << "old";
  ASSERT_EQ(chmod(Path("kept.obj").c_str(), 0640), 0);
  std::filesystem::create_symlink(Path("kept.obj"), Path("link.obj"));
  ASSERT_TRUE(hostctl::WriteObjFile(op, Path("link.obj"), &error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.obj")));
  EXPECT_EQ(FileBytes(Path("kept.obj")), text);
  struct stat st;
  ASSERT_EQ(stat(Path("kept.obj").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), (std::set<std::string>{"folder.obj", "kept.obj", "link.obj", "pipe.obj"}));
  PolygonObject::Free(op);
}

}  // namespace
