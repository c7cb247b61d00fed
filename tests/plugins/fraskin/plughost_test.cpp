// plughost deform with the point noise deformer: a mesh under it, and the settings it refuses.
#include <gtest/gtest.h>

#include <string>

#include "c4d.h"
#include "deform_plughost.h"
#include "hostctl_scene.h"

namespace {

TEST_F(NoiseDeformPlughost, PointNoiseOnAMesh) {
  Input("quad.obj", "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n");
  const DeformCase cases[] = {{"Normals", "deformer=1004880 1004=5 1005=5", 0, "4 of 4 points moved"},
                              {"NoDisplacement", "deformer=1004880 1004=0 1005=0", 0, "0 of 4 points moved"},
                              {"NotAnId", "deformer=1004880 strength=3", 2, "bad setting"},
                              {"BadOctaves", "deformer=1004880 6007=1e30", 2,
                               "bad setting \"6007=1e30\": out of range (0..32)\n"},
                              {"NotADeformer", "deformer=1234", 2, "not a deformer"}};
  Run("quad.obj", cases);
  RunPlughost({"deform", dir / "quad.obj", dir / "out.obj", "deformer=1004880", "1004=5", "1005=5"});
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile(dir / "out.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  // The quad faces -y; its point (1, 0, 1) moved 5 units along that normal: the file holds
  // (1, -5, 1), which reads as the host's (1, -5, -1).
  EXPECT_EQ(op->GetPointR()[2], Vector(1, -5, -1));
  PolygonObject::Free(op);
}

}  // namespace
