// plughost deform with the spline noise deformer: a spline (a file of `l` lines) under it, and the
// settings it refuses.
#include <gtest/gtest.h>

#include <string>

#include "c4d.h"
#include "deform_plughost.h"
#include "expect.h"
#include "hostctl_scene.h"

namespace {

TEST_F(NoiseDeformPlughost, SplineNoiseOnALine) {
  Input("line.obj", "v 0 0 0\nv 50 0 0\nv 100 0 0\nv 150 0 0\nv 200 0 0\nl 1 2 3 4 5\n");
  const DeformCase cases[] = {{"Helix", "deformer=1015654 3001=3011", 0, "5 of 5 points moved"},
                              {"NoAmplitude", "deformer=1015654 1000=0", 0, "0 of 5 points moved"},
                              {"Vector", "deformer=1015654 3072=1,2,3", 0, "of 5 points moved"},
                              {"BadVector", "deformer=1015654 3072=1,2", 2,
                               "bad setting \"3072=1,2\": parameter 3072 wants x,y,z\n"},
                              {"Missing", "deformer=1015654 3001", 2, "bad setting"}};
  Run("line.obj", cases);
  RunPlughost({"deform", dir / "line.obj", dir / "out.obj", "deformer=1015654", "3001=3011"});
  // The views show the wound line, written as `l` lines again.
  std::string error;
  BaseObject* line = hostctl::ReadObjGeometry(dir / "out.obj", &error);
  const PointObject* points = dynamic_cast<const PointObject*>(line);
  ASSERT_NE(points, nullptr) << error;
  ASSERT_EQ(points->GetPointCount(), 5);
  ExpectNear(points->GetPointR()[1], Vector(50, -10, 0), 1e-4);
  ExpectNear(points->GetPointR()[4], Vector(200, 0, 10), 1e-4);
  BaseObject::Free(line);
}

}  // namespace
