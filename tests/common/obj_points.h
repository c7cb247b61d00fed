// The points of an OBJ file a command wrote, as the host reads them (z negated): a failed read is a
// test failure and gives no points.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl_scene.h"

inline std::vector<Vector> ObjPoints(const std::string& path) {
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile(path, &error);
  EXPECT_NE(op, nullptr) << path << ": " << error;
  if (!op) return {};
  std::vector<Vector> points(op->GetPointR(), op->GetPointR() + op->GetPointCount());
  PolygonObject::Free(op);
  return points;
}
