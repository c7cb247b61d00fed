// ViewportSelect's only-visible points: the points Init keeps through its screen grid of the
// occluding triangles are exactly those that testing every triangle (hostctl::HidingPolygon)
// leaves unhidden, on random meshes seen from random views, and on the cases at the grid's
// edges: points right behind vertices and edges, polygons seen edge-on, polygons crossing the
// eye's plane or wholly behind it, polygons far larger than the rest, a frame that does not start
// at (0, 0).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_view_document.h"
#include "c4d_view_pick.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"
#include "testmeshes.h"

namespace {

using testmeshes::TestMesh;

// A camera at `eye` looking along `dir` (rolled so that world y stays up where it can).
LMatrix LookAlong(const LVector& eye, const LVector& dir) {
  const LVector z = !dir;
  const LVector up = std::fabs(z.y) > 0.99 ? LVector(1, 0, 0) : LVector(0, 1, 0);
  const LVector x = !(up % z);
  return LMatrix(eye, x, z % x, z);
}

LVector RandomDirection(std::mt19937& rng) {
  std::normal_distribution<double> n;
  for (;;) {
    const LVector d(n(rng), n(rng), n(rng));
    if (d.GetLength() > 1e-3) return !d;
  }
}

// n triangles in the cube of half size `half` around the origin, each with its corners within
// `spread` of a centre anywhere in it (anywhere in the cube when spread is 0).
TestMesh Soup(std::mt19937& rng, LONG n, Real half, Real spread = 0) {
  std::uniform_real_distribution<float> u(-half, half), near(-spread, spread);
  TestMesh m;
  for (LONG i = 0; i < n; ++i) {
    const Vector centre(u(rng), u(rng), u(rng));
    for (int k = 0; k < 3; ++k)
      m.points.push_back(spread > 0 ? centre + Vector(near(rng), near(rng), near(rng)) : Vector(u(rng), u(rng), u(rng)));
    m.polys.push_back(testmeshes::Tri(3 * i, 3 * i + 1, 3 * i + 2));
  }
  return m;
}

// A sphere of radius r: nu × nv quads, the rows at the poles closing in triangles.
TestMesh Sphere(LONG nu, LONG nv, Real r) {
  TestMesh m;
  m.points.push_back(Vector(0, -r, 0));
  for (LONG v = 1; v < nv; ++v)
    for (LONG u = 0; u < nu; ++u) {
      const double a = 2 * M_PI * u / nu, b = M_PI * v / nv - M_PI / 2;
      m.points.push_back(Vector(Real(r * std::cos(b) * std::cos(a)), Real(r * std::sin(b)), Real(r * std::cos(b) * std::sin(a))));
    }
  m.points.push_back(Vector(0, r, 0));
  auto ring = [nu](LONG v, LONG u) { return 1 + (v - 1) * nu + (u % nu); };
  const LONG top = LONG(m.points.size()) - 1;
  for (LONG u = 0; u < nu; ++u) {
    m.polys.push_back(testmeshes::Tri(0, ring(1, u + 1), ring(1, u)));
    for (LONG v = 1; v + 1 < nv; ++v) m.polys.push_back(testmeshes::Quad(ring(v, u), ring(v, u + 1), ring(v + 1, u + 1), ring(v + 1, u)));
    m.polys.push_back(testmeshes::Tri(top, ring(nv - 1, u), ring(nv - 1, u + 1)));
  }
  return m;
}

TestMesh Scaled(TestMesh m, Real s, const Vector& at = Vector()) {
  for (Vector& p : m.points) p = p * s + at;
  return m;
}

struct Scene {
  std::vector<TestMesh> meshes;
  ViewCamera camera;
  ViewFrame frame;
  LONG w = 640, h = 480;  // the Init area; the frame's size unless a case narrows it
  // A perspective scene meant for polygons behind the eye and across its plane: some polygon
  // lies wholly behind the eye, and in some of the seeds one reaching behind it hides a point.
  bool eyeAmongPolygons = false;
};

// Every scene hides some of its points and shows others.
struct VisibilityCase {
  const char* name;
  std::function<Scene(std::mt19937&)> make;
};

// A perspective camera from a random direction at `distance` from the origin, looking at it.
ViewCamera RandomPerspective(std::mt19937& rng, LReal distance) {
  ViewCamera c;
  const LVector d = RandomDirection(rng);
  c.mg = LookAlong(-d * distance, d);
  return c;
}

ViewCamera RandomParallel(std::mt19937& rng, LReal zoom) {
  ViewCamera c = RandomPerspective(rng, 1000);
  c.projection = PROJECTION_PARALLEL;
  c.zoom = zoom;
  return c;
}

const VisibilityCase kCases[] = {
    {"TriangleSoupInPerspective",
     [](std::mt19937& rng) {
       Scene s;
       s.meshes = {Soup(rng, 300, 100), Soup(rng, 200, 60)};
       s.camera = RandomPerspective(rng, 400);
       return s;
     }},
    {"TriangleSoupInParallel",
     [](std::mt19937& rng) {
       Scene s;
       s.meshes = {Soup(rng, 400, 100)};
       s.camera = RandomParallel(rng, 2);
       return s;
     }},
    {"BumpyGridFromAbove",
     [](std::mt19937& rng) {
       Scene s;
       s.meshes = {Scaled(testmeshes::NoisyGrid(40, 40, 0.45f, false, testmeshes::Plane::XZ), 10, Vector(-200, 0, -200))};
       ViewCamera c;
       const LVector d = !(RandomDirection(rng) + LVector(0, -2.5, 0));
       c.mg = LookAlong(-d * 500, d);
       s.camera = c;
       return s;
     }},
    {"SphereInPerspective",
     [](std::mt19937& rng) {
       Scene s;
       s.meshes = {Sphere(24, 12, 100)};
       s.camera = RandomPerspective(rng, 350);
       return s;
     }},
    {"SphereInParallel",
     [](std::mt19937& rng) {
       Scene s;
       s.meshes = {Sphere(24, 12, 100)};
       s.camera = RandomParallel(rng, 1.5);
       return s;
     }},
    // Every point of the back grid lies right behind a vertex of the front one: the rays run
    // through vertices and along edges.
    {"GridRightBehindAGrid",
     [](std::mt19937&) {
       Scene s;
       const TestMesh g = testmeshes::Grid(12, 9);
       s.meshes = {Scaled(g, 30, Vector(-180, -135, 0)), Scaled(g, 30, Vector(-180, -135, 50))};
       s.camera.projection = PROJECTION_PARALLEL;
       s.camera.mg = FrontCameraMatrix(LVector(), 1000);
       return s;
     }},
    // The front grid seen exactly edge-on from the top: its polygons run along the rays.
    {"GridSeenEdgeOn",
     [](std::mt19937&) {
       Scene s;
       s.meshes = {Scaled(testmeshes::Grid(10, 10), 20, Vector(-100, -100, 0)),
                   Scaled(testmeshes::Grid(10, 10, testmeshes::Plane::XZ), 20, Vector(-100, -60, -100))};
       s.camera.projection = PROJECTION_PARALLEL;
       s.camera.mg = TopCameraMatrix(LVector(), 1000);
       return s;
     }},
    // The eye sits inside the soup: triangles reach behind it.
    {"EyeInsideTheTriangles",
     [](std::mt19937& rng) {
       Scene s;
       s.meshes = {Soup(rng, 300, 100, 15)};
       s.camera.mg = LookAlong(LVector(0, 0, 0), RandomDirection(rng));
       return s;
     }},
    // The eye a little above the middle of a bumpy grid, looking about level: half of the
    // triangles lie behind it, those under it cross its plane and hide the slopes beyond.
    {"EyeOverABumpyGrid",
     [](std::mt19937& rng) {
       Scene s;
       s.meshes = {Scaled(testmeshes::NoisyGrid(30, 30, 0.45f, false, testmeshes::Plane::XZ), 8, Vector(-120, 0, -120))};
       std::uniform_real_distribution<double> u(0, 1);
       std::uniform_int_distribution<size_t> mid(12, 18);
       const LVector eye = LVector(s.meshes[0].points[mid(rng) * 31 + mid(rng)]) + LVector(8 * u(rng), 2.4 * (1 + u(rng)), 8 * u(rng));
       const double yaw = 2 * M_PI * u(rng), down = (15 * u(rng) - 5) * M_PI / 180;
       s.camera.mg = LookAlong(eye, LVector(std::cos(down) * std::sin(yaw), -std::sin(down), std::cos(down) * std::cos(yaw)));
       s.eyeAmongPolygons = true;
       return s;
     }},
    // The eye just above a wide floor and just left of a wide wall, both reaching behind it, among
    // triangles on both sides of them: the rays to those beyond the floor (the wall) cross it close
    // to the eye, on the screen below (right of) its corner in front.
    {"EyeJustBesideWideTriangles",
     [](std::mt19937& rng) {
       Scene s;
       std::uniform_real_distribution<double> u(-1, 1);
       const Real wall = Real(0.05 * (1.5 + u(rng)));
       TestMesh walls;
       walls.points = {Vector(-2000, 0, -50), Vector(2000, 0, -50), Vector(0, 0, 2000),
                       Vector(wall, -2000, -50), Vector(wall, 2000, -50), Vector(wall, 0, 2000)};
       walls.polys = {testmeshes::Tri(0, 1, 2), testmeshes::Tri(3, 4, 5)};
       s.meshes = {walls, Scaled(Soup(rng, 300, 100, 10), 1, Vector(0, 0, 50))};
       s.camera.mg = LookAlong(LVector(0, 0.05 * (1.5 + u(rng)), 0), LVector(0.2 * u(rng), 0, 1));
       s.eyeAmongPolygons = true;
       return s;
     }},
    // A few triangles covering the whole view in front of many small ones, some of them farther.
    {"HugeTrianglesAmongSmallOnes",
     [](std::mt19937& rng) {
       Scene s;
       TestMesh big;
       big.points = {Vector(-5000, -5000, 30), Vector(5000, -4000, 60), Vector(0, 5000, 45), Vector(-3000, 3000, -40),
                     Vector(4000, 4000, -20), Vector(0, -5000, -30)};
       big.polys = {testmeshes::Tri(0, 1, 2), testmeshes::Tri(3, 4, 5)};
       s.meshes = {Soup(rng, 300, 100), big};
       s.camera.projection = PROJECTION_PARALLEL;
       s.camera.mg = FrontCameraMatrix(LVector(), 1000);
       return s;
     }},
    // Polygons that are no proper triangles, and one whose corner index is out of range.
    {"DegeneratePolygons",
     [](std::mt19937&) {
       Scene s;
       TestMesh d = Scaled(testmeshes::DegeneratePolygons(), 100);
       d.polys.push_back(testmeshes::Quad(0, 1, 2, 99));
       s.meshes = {d, Scaled(testmeshes::Grid(4, 4), 60, Vector(-120, -120, 10))};
       s.camera.projection = PROJECTION_PARALLEL;
       s.camera.mg = FrontCameraMatrix(LVector(), 1000);
       return s;
     }},
    // A frame away from the origin, and an Init area narrower than it.
    {"FrameOffAndNarrowedArea",
     [](std::mt19937& rng) {
       Scene s;
       s.meshes = {Soup(rng, 300, 100)};
       s.camera = RandomPerspective(rng, 300);
       s.frame.left = 37;
       s.frame.top = 21;
       s.frame.right = 37 + 499;
       s.frame.bottom = 21 + 399;
       s.w = 320;
       s.h = 250;
       return s;
     }},
};

// How many of a polygon's corners a, b, c, d lie behind the eye of bd's view.
int CornersBehind(BaseDraw* bd, BaseObject* op, LONG polygon) {
  const PolygonObject* po = static_cast<PolygonObject*>(op);
  const CPolygon& p = po->GetPolygonR()[polygon];
  int n = 0;
  for (LONG c : {p.a, p.b, p.c, p.d}) n += bd->LWS(LMatrix(po->GetMg()) * LVector(po->GetPointR()[c])).z < 0 ? 1 : 0;
  return n;
}

class Visibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(Visibility, GridKeepsExactlyThePointsNoTriangleHides) {
  bool hiddenFromAcrossThePlane = false, eyeAmongPolygons = false;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const Scene scene = GetParam().make(rng);
    BaseDocument* doc = BaseDocument::Alloc();
    ASSERT_NE(doc, nullptr);
    BaseDraw* bd = hostctl::AddView(doc, scene.frame, &scene.camera);
    AtomArray* objects = AtomArray::Alloc();
    for (const TestMesh& m : scene.meshes) {
      PolygonObject* op = testmeshes::MakePolygonObject(m);
      ASSERT_NE(op, nullptr);
      doc->InsertObject(op, nullptr, nullptr);
      objects->Append(op);
    }
    ViewportSelect* vs = ViewportSelect::Alloc();
    ASSERT_TRUE(vs->Init(scene.w, scene.h, bd, objects, VIEWPORTSELECT_POINTS, FALSE, 0));
    const std::vector<hostctl::PreparedPoint> inView = hostctl::PreparedPoints(vs);
    ASSERT_TRUE(vs->Init(scene.w, scene.h, bd, objects, VIEWPORTSELECT_POINTS, TRUE, 0));
    const std::vector<hostctl::PreparedPoint> kept = hostctl::PreparedPoints(vs);
    std::vector<hostctl::PreparedPoint> unhidden;
    bool whollyBehind = false;
    eyeAmongPolygons = scene.eyeAmongPolygons;
    for (const hostctl::PreparedPoint& p : inView) {
      const hostctl::Occluder o = hostctl::HidingPolygon(bd, objects, static_cast<PointObject*>(p.op), p.index);
      if (o.polygon < 0) unhidden.push_back(p);
      else if (scene.eyeAmongPolygons && CornersBehind(bd, o.op, o.polygon) > 0) hiddenFromAcrossThePlane = true;
    }
    for (LONG k = 0; scene.eyeAmongPolygons && k < objects->GetCount(); ++k)
      for (LONG i = 0; i < static_cast<PolygonObject*>(objects->GetIndex(k))->GetPolygonCount(); ++i)
        whollyBehind = whollyBehind || CornersBehind(bd, static_cast<BaseObject*>(objects->GetIndex(k)), i) == 4;
    if (scene.eyeAmongPolygons) {
      EXPECT_TRUE(whollyBehind) << "no polygon lies wholly behind the eye";
    }
    ASSERT_EQ(kept.size(), unhidden.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      ASSERT_EQ(kept[i].op, unhidden[i].op) << i;
      ASSERT_EQ(kept[i].index, unhidden[i].index) << i;
      EXPECT_EQ(kept[i].screen, unhidden[i].screen) << i;
    }
    EXPECT_LT(kept.size(), inView.size()) << "the scene hides no point";
    EXPECT_GT(kept.size(), 0u) << "the scene hides every point";
    ViewportSelect::Free(vs);
    AtomArray::Free(objects);
    KillDocument(doc);
  }
  if (eyeAmongPolygons) {
    EXPECT_TRUE(hiddenFromAcrossThePlane) << "no polygon reaching behind the eye hides a point";
  }
}

INSTANTIATE_TEST_SUITE_P(RandomAndEdgeCases, Visibility, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<VisibilityCase>& info) { return info.param.name; });

// What hides a point is the nearest polygon in front of it. In a parallel view looking along
// (0.1, 0.05, 1), the ray under the cube's back corner 7 (50, 50, 50) leaves the cube through its
// front quad (polygon 0, z = -50) at (40, 45, -50); the ray under the centre of a wall at z = 200
// crosses the cube's back and front quads and is hidden by the front one, at (-25, -12.5, -50).
TEST(HidingPolygon, NamesTheNearestPolygonInFront) {
  BaseDocument* doc = BaseDocument::Alloc();
  ViewCamera cam;
  cam.projection = PROJECTION_PARALLEL;
  cam.mg = LookAlong(LVector(0, 0, -1000), LVector(0.1, 0.05, 1));
  BaseDraw* bd = hostctl::AddView(doc, ViewFrame(), &cam);
  PolygonObject* wall = testmeshes::MakePolygonObject(Scaled(testmeshes::Grid(4, 4), 100, Vector(-200, -200, 200)));
  PolygonObject* cube = testmeshes::MakePolygonObject(testmeshes::Cube(Vector(50, 50, 50)));
  doc->InsertObject(wall, nullptr, nullptr);
  doc->InsertObject(cube, nullptr, nullptr);
  AtomArray* objects = AtomArray::Alloc();
  objects->Append(wall);
  objects->Append(cube);
  const struct {
    PointObject* op;
    LONG index;
    BaseObject* by;
    LONG polygon;
    LVector hit;
  } cases[] = {
      {cube, 7, cube, 0, LVector(40, 45, -50)},
      {wall, 12, cube, 0, LVector(-25, -12.5, -50)},
      {cube, 0, nullptr, -1, LVector()},  // in front of everything
      {wall, 0, nullptr, -1, LVector()},  // beside the cube
      {cube, 8, nullptr, -1, LVector()},  // no such point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index));
    const hostctl::Occluder o = hostctl::HidingPolygon(bd, objects, c.op, c.index);
    EXPECT_EQ(o.op, c.by);
    EXPECT_EQ(o.polygon, c.polygon);
    if (c.by) {
      EXPECT_NEAR(o.depth, bd->LWS(c.hit).z, 1e-3);
    }
  }
  AtomArray::Free(objects);
  KillDocument(doc);
}

}  // namespace
