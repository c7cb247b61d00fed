// Reading and writing polygon objects as Wavefront OBJ text.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "hostctl_scene.h"
#include "scene_internal.h"

namespace {

struct Corner {
  LONG point;
  LONG uv;
  bool hasUV;
};

struct Face {
  std::vector<Corner> corners;
  LONG line;
};

struct Line {
  std::vector<LONG> points;
  LONG line;
  bool closed = false;
};

class ObjReader {
 public:
  ObjReader(const std::string& name, std::string* error) : name_(name), error_(error) {}

  bool Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    LONG number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (!Statement(line, number)) return false;
    }
    return true;
  }

  PolygonObject* Read(const std::string& text) { return Parse(text) ? Build() : nullptr; }

  // A file whose only elements are lines is a linear spline: one segment per `l`, in order, of
  // the points it names; a line that ends on its first point is a closed segment.
  BaseObject* ReadAny(const std::string& text) {
    if (!Parse(text)) return nullptr;
    if (!faces_.empty() || lines_.empty()) return Build();
    LONG total = 0;
    for (Line& l : lines_) {
      for (LONG pt : l.points)
        if (pt >= LONG(points_.size()))
          return Fail(l.line, "vertex " + std::to_string(pt + 1) + " does not exist (" + std::to_string(points_.size()) + " vertices)"), nullptr;
      l.closed = l.points.size() > 2 && l.points.front() == l.points.back();
      if (l.closed) l.points.pop_back();
      total += LONG(l.points.size());
    }
    SplineObject* sp = SplineObject::Alloc(total, SPLINETYPE_LINEAR);
    VariableTag* seg = sp ? sp->MakeVariableTag(Tsegment, LONG(lines_.size())) : nullptr;
    if (!seg) {
      BaseObject* o = sp;
      BaseObject::Free(o);
      Fail(0, "out of memory");
      return nullptr;
    }
    sp->SetName(objectName_.empty() ? std::string("Spline") : objectName_);
    Vector* pts = sp->GetPointW();
    Segment* segs = static_cast<Segment*>(seg->GetDataAddressW());
    LONG k = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
      for (LONG pt : lines_[i].points) pts[k++] = points_[size_t(pt)];
      segs[i].cnt = LONG(lines_[i].points.size());
      segs[i].closed = lines_[i].closed ? TRUE : FALSE;
    }
    return sp;
  }

 private:
  bool Fail(LONG line, const std::string& what) {
    if (error_) *error_ = name_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
    return false;
  }

  static bool Number(const std::string& tok, double& v) {
    if (tok.empty()) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(tok.c_str(), &end);
    return end && *end == 0 && errno != ERANGE && std::isfinite(v);
  }

  // A 1-based or negative (relative to `count` seen so far) index, as a 0-based index that may
  // still be out of range (checked when the faces are built).
  static bool Index(const std::string& tok, LONG count, LONG& out) {
    if (tok.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(tok.c_str(), &end, 10);
    if (!end || *end != 0 || errno == ERANGE || v == 0 || v > MAXLONGl || v < -LLONG(MAXLONGl)) return false;
    out = v > 0 ? LONG(v - 1) : LONG(count + v);
    return true;
  }

  bool Statement(std::string line, LONG number) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream ss(line);
    std::string key, rest;
    if (!(ss >> key)) return true;
    std::getline(ss >> std::ws, rest);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    std::istringstream rs(rest);
    std::vector<std::string> args;
    for (std::string a; rs >> a;) args.push_back(a);
    if (key == "v") {
      if (args.size() < 3 || args.size() > 4) return Fail(number, "'v' needs three coordinates");
      double c[3];
      for (int i = 0; i < 3; ++i)
        if (!Number(args[size_t(i)], c[i])) return Fail(number, "'" + args[size_t(i)] + "' is not a finite number");
      points_.push_back(Vector(Real(c[0]), Real(c[1]), Real(c[2])));
      if (!std::isfinite(points_.back().x) || !std::isfinite(points_.back().y) || !std::isfinite(points_.back().z))
        return Fail(number, "coordinate out of range");
    } else if (key == "vt") {
      if (args.empty() || args.size() > 3) return Fail(number, "'vt' needs one to three coordinates");
      double u = 0, v = 0;
      if (!Number(args[0], u) || (args.size() > 1 && !Number(args[1], v)))
        return Fail(number, "texture coordinate is not a finite number");
      uvs_.push_back(Vector(Real(u), Real(1.0 - v), 0));
    } else if (key == "f") {
      if (args.size() < 3) return Fail(number, "a face needs at least three corners");
      Face f;
      f.line = number;
      for (const std::string& a : args) {
        const size_t s1 = a.find('/');
        Corner c{0, 0, false};
        if (!Index(a.substr(0, s1), LONG(points_.size()), c.point)) return Fail(number, "bad vertex reference '" + a + "'");
        if (c.point < 0) return Fail(number, "vertex reference '" + a + "' lies before the first vertex");
        if (s1 != std::string::npos) {
          const size_t s2 = a.find('/', s1 + 1);
          const std::string t = a.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
          if (!t.empty()) {
            if (!Index(t, LONG(uvs_.size()), c.uv)) return Fail(number, "bad texture reference '" + a + "'");
            c.hasUV = hasUV_ = true;
          }
        }
        f.corners.push_back(c);
      }
      faces_.push_back(std::move(f));
    } else if (key == "l") {
      if (args.size() < 2) return Fail(number, "a line needs at least two points");
      Line l;
      l.line = number;
      for (const std::string& a : args) {
        LONG pt;
        // A line's references may carry a texture index ("i/t"); only the point counts.
        if (!Index(a.substr(0, a.find('/')), LONG(points_.size()), pt)) return Fail(number, "bad vertex reference '" + a + "'");
        if (pt < 0) return Fail(number, "vertex reference '" + a + "' lies before the first vertex");
        l.points.push_back(pt);
      }
      lines_.push_back(std::move(l));
    } else if (key == "o" && !named_) {
      objectName_ = rest;
      named_ = true;
    }
    return true;
  }

  PolygonObject* Build() {
    LONG polyCount = 0;
    for (const Face& f : faces_) {
      for (const Corner& c : f.corners) {
        if (c.point < 0 || c.point >= LONG(points_.size()))
          return Fail(f.line, "vertex " + std::to_string(c.point + 1) + " does not exist (" + std::to_string(points_.size()) + " vertices)"), nullptr;
        if (c.hasUV && (c.uv < 0 || c.uv >= LONG(uvs_.size())))
          return Fail(f.line, "texture vertex " + std::to_string(c.uv + 1) + " does not exist (" + std::to_string(uvs_.size()) + " texture vertices)"), nullptr;
      }
      polyCount += f.corners.size() <= 4 ? 1 : LONG(f.corners.size()) - 2;
    }
    PolygonObject* op = PolygonObject::Alloc(LONG(points_.size()), polyCount);
    UVWTag* uvw = hasUV_ && op ? static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, polyCount)) : nullptr;
    if (!op || (hasUV_ && !uvw)) {
      PolygonObject::Free(op);
      Fail(0, "out of memory");
      return nullptr;
    }
    op->SetName(objectName_.empty() ? std::string("Polygon") : objectName_);
    Vector* pts = op->GetPointW();
    for (size_t i = 0; i < points_.size(); ++i) pts[i] = points_[i];
    CPolygon* polys = op->GetPolygonW();
    LONG k = 0;
    auto uvOf = [&](const Corner& c) { return c.hasUV ? uvs_[size_t(c.uv)] : Vector(); };
    for (const Face& f : faces_) {
      const std::vector<Corner>& c = f.corners;
      // A fan around the first corner; a quad stays whole.
      const size_t parts = c.size() <= 4 ? 1 : c.size() - 2;
      for (size_t t = 0; t < parts; ++t, ++k) {
        const Corner& a = c[0];
        const Corner& b = c[c.size() <= 4 ? 1 : t + 1];
        const Corner& cc = c[c.size() <= 4 ? 2 : t + 2];
        const Corner& d = c.size() == 4 ? c[3] : cc;
        polys[k] = CPolygon(a.point, b.point, cc.point, d.point);
        if (uvw) uvw->Set(k, UVWStruct(uvOf(a), uvOf(b), uvOf(cc), uvOf(d)));
      }
    }
    return op;
  }

  std::string name_;
  std::string* error_;
  std::string objectName_;
  bool named_ = false;
  std::vector<Vector> points_;
  std::vector<Vector> uvs_;
  std::vector<Face> faces_;
  std::vector<Line> lines_;
  bool hasUV_ = false;
};

std::string Num(Real v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

}  // namespace

std::string scene::ObjNumber(Real v) { return Num(v); }

Bool scene::WriteTextFile(const std::string& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    if (error) *error = path + ": cannot be written";
    return FALSE;
  }
  return TRUE;
}

namespace hostctl {

PolygonObject* ReadObjText(const std::string& text, const std::string& name, std::string* error) {
  return ObjReader(name, error).Read(text);
}

namespace {
bool ReadWhole(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be opened";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  *text = ss.str();
  return true;
}
}  // namespace

PolygonObject* ReadObjFile(const std::string& path, std::string* error) {
  std::string text;
  return ReadWhole(path, &text, error) ? ReadObjText(text, path, error) : nullptr;
}

BaseObject* ReadObjGeometryText(const std::string& text, const std::string& name, std::string* error) {
  return ObjReader(name, error).ReadAny(text);
}

BaseObject* ReadObjGeometry(const std::string& path, std::string* error) {
  std::string text;
  return ReadWhole(path, &text, error) ? ReadObjGeometryText(text, path, error) : nullptr;
}

Bool WriteObjText(const PolygonObject* op, std::string* text, std::string* error) {
  if (!op || !text) {
    if (error) *error = "no object to write";
    return FALSE;
  }
  const LONG pcnt = op->GetPointCount(), vcnt = op->GetPolygonCount();
  const Vector* p = op->GetPointR();
  const CPolygon* v = op->GetPolygonR();
  const UVWTag* uvw = dynamic_cast<const UVWTag*>(op->GetTag(Tuvw));
  if (uvw && uvw->GetDataCount() < vcnt) uvw = nullptr;
  std::ostringstream out;
  out << "o " << (op->GetName().Content() ? op->GetName().std() : std::string("Polygon")) << "\n";
  for (LONG i = 0; i < pcnt; ++i) out << "v " << Num(p[i].x) << " " << Num(p[i].y) << " " << Num(p[i].z) << "\n";
  for (LONG i = 0; uvw && i < vcnt; ++i) {
    const UVWStruct s = uvw->Get(i);
    const Vector c[4] = {s.a, s.b, s.c, s.d};
    for (LONG k = 0; k < (v[i].IsTriangle() ? 3 : 4); ++k) out << "vt " << Num(c[k].x) << " " << Num(1.0f - c[k].y) << "\n";
  }
  LONG uvIndex = 1;
  for (LONG i = 0; i < vcnt; ++i) {
    const LONG n = v[i].IsTriangle() ? 3 : 4;
    out << "f";
    for (LONG k = 0; k < n; ++k) {
      const LONG pt = v[i][k];
      if (pt < 0 || pt >= pcnt) {
        if (error) *error = "polygon " + std::to_string(i) + " refers to point " + std::to_string(pt) + " of " + std::to_string(pcnt);
        return FALSE;
      }
      out << " " << pt + 1;
      if (uvw) out << "/" << uvIndex++;
    }
    out << "\n";
  }
  *text = out.str();
  return TRUE;
}

Bool WriteObjFile(const PolygonObject* op, const std::string& path, std::string* error) {
  std::string text;
  return WriteObjText(op, &text, error) && scene::WriteTextFile(path, text, error);
}

}  // namespace hostctl
