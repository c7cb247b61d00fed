// Reading and writing polygon objects as Wavefront OBJ files, for the host program and tests.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "c4d_scene_control.h"

namespace hostctl {
namespace {

// One corner of an "f" line: "7", "7/2", "7//3" or "7/2/3"; negative indices count back from the
// last vertex read. Answers the 0-based index or -1 when it is not a vertex read so far.
LONG CornerIndex(const std::string& tok, size_t vertexCount) {
  const std::string head = tok.substr(0, tok.find('/'));
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(head.c_str(), &end, 10);
  if (head.empty() || *end != '\0' || errno != 0 || v == 0) return -1;
  const long long i = v > 0 ? (long long)v - 1 : (long long)vertexCount + v;
  return i >= 0 && i < (long long)vertexCount ? LONG(i) : -1;
}

}  // namespace

PolygonObject* ReadObjFile(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  std::vector<Vector> points;
  std::vector<CPolygon> polys;
  std::string line;
  for (LONG lineNo = 1; std::getline(in, line); ++lineNo) {
    std::istringstream ls(line);
    std::string kind;
    if (!(ls >> kind) || kind[0] == '#') continue;
    auto fail = [&](const std::string& what) {
      if (error) *error = path + ":" + std::to_string(lineNo) + ": " + what;
      return nullptr;
    };
    if (kind == "v") {
      double x, y, z;
      if (!(ls >> x >> y >> z) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return fail("a vertex needs three finite numbers");
      points.push_back(Vector(Real(x), Real(y), Real(z)));
    } else if (kind == "f") {
      std::vector<LONG> c;
      std::string tok;
      while (ls >> tok) {
        const LONG i = CornerIndex(tok, points.size());
        if (i < 0) return fail("face corner \"" + tok + "\" names no vertex read so far");
        c.push_back(i);
      }
      if (c.size() < 3) return fail("a face needs at least three corners");
      if (c.size() == 3) polys.push_back(CPolygon(c[0], c[1], c[2]));
      else if (c.size() == 4) polys.push_back(CPolygon(c[0], c[1], c[2], c[3]));
      else  // longer faces become a fan of triangles around their first corner
        for (size_t k = 1; k + 1 < c.size(); ++k) polys.push_back(CPolygon(c[0], c[k], c[k + 1]));
    }
    // Normals, UVs, groups, materials and other statements carry nothing the object keeps.
  }
  if (points.size() > size_t(MAXLONGl) || polys.size() > size_t(MAXLONGl)) {
    if (error) *error = path + ": too many elements";
    return nullptr;
  }
  PolygonObject* op = PolygonObject::Alloc(LONG(points.size()), LONG(polys.size()));
  if (!op) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  if (!points.empty()) std::copy(points.begin(), points.end(), op->GetPointW());
  if (!polys.empty()) std::copy(polys.begin(), polys.end(), op->GetPolygonW());
  return op;
}

Bool WriteObjFile(const PolygonObject* op, const std::string& path, std::string* error) {
  if (!op) {
    if (error) *error = "no object";
    return FALSE;
  }
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (error) *error = "cannot write " + path;
    return FALSE;
  }
  const Vector* p = op->GetPointR();
  for (LONG i = 0; i < op->GetPointCount(); ++i) std::fprintf(f, "v %.9g %.9g %.9g\n", p[i].x, p[i].y, p[i].z);
  const CPolygon* v = op->GetPolygonR();
  for (LONG i = 0; i < op->GetPolygonCount(); ++i) {
    if (v[i].IsTriangle()) std::fprintf(f, "f %d %d %d\n", v[i].a + 1, v[i].b + 1, v[i].c + 1);
    else std::fprintf(f, "f %d %d %d %d\n", v[i].a + 1, v[i].b + 1, v[i].c + 1, v[i].d + 1);
  }
  const bool ok = std::fflush(f) == 0 && !std::ferror(f);
  if (std::fclose(f) != 0 || !ok) {
    if (error) *error = "cannot write " + path;
    return FALSE;
  }
  return TRUE;
}

}  // namespace hostctl
