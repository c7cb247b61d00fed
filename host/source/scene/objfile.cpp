// Reading and writing polygon objects as Wavefront OBJ text, converting between the file's
// right-handed convention and the host's (scene::ObjMirror). Reading streams: the text passes
// through a small buffer and only the mesh is kept, in blocks of the host allocator, so memory
// follows the mesh rather than the file and running out of it is an ordinary error.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "../files_internal.h"
#include "../stop_internal.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "scene_internal.h"

namespace {

// A growing array in fixed blocks from the host allocator: growing never copies what was read
// (a doubling array briefly holds both copies), at most one block stands empty, and a failed
// allocation is a result rather than an exception. For plain value types only.
template <class T> class Blocks {
 public:
  Blocks() = default;
  Blocks(const Blocks&) = delete;
  Blocks& operator=(const Blocks&) = delete;
  ~Blocks() {
    for (T*& b : blocks_) GeFree(b);
  }
  bool Push(const T& v) {
    if (size_ == blocks_.size() * kBlock) {
      blocks_.push_back(nullptr);
      blocks_.back() = static_cast<T*>(GeAllocNoClear(VLONG(kBlock * sizeof(T))));
      if (!blocks_.back()) {
        blocks_.pop_back();
        return false;
      }
    }
    blocks_[size_ / kBlock][size_ % kBlock] = v;
    ++size_;
    return true;
  }
  const T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  T& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  size_t size() const { return size_; }
  // Forgets the entries from n on; the blocks stay for what is pushed next.
  void Shrink(size_t n) {
    if (n < size_) size_ = n;
  }

 private:
  static constexpr size_t kBlock = 4096;
  std::vector<T*> blocks_;
  size_t size_ = 0;
};

// The bytes of an OBJ text, from memory or read from a file one buffer at a time.
class ObjInput {
 public:
  explicit ObjInput(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}
  explicit ObjInput(std::FILE* file) : file_(file) {}

  // The next byte without taking it, or -1 at the end.
  int Peek() {
    if (p_ == end_ && !Refill()) return -1;
    return static_cast<unsigned char>(*p_);
  }
  void Skip() {
    nul_ = nul_ || *p_ == 0;
    ++p_;
  }
  // A UTF-8 byte-order mark is not part of the text: at the start of the input, or at the start
  // of a line (files joined one after the other), it is skipped. The mark may straddle two
  // buffers.
  void SkipByteOrderMark() {
    if (Peek() != 0xEF) return;
    while (end_ - p_ < 3 && Refill()) {
    }
    if (end_ - p_ >= 3 && p_[1] == '\xBB' && p_[2] == '\xBF') p_ += 3;
  }
  // A NUL byte was taken: the input is not text.
  bool SawNul() const { return nul_; }
  bool Failed() const { return failed_; }
  // The reading failed because a stop was requested.
  bool Stopped() const { return stopped_; }

 private:
  // Reads on behind the bytes not taken yet (a few at most), which move to the buffer's start.
  bool Refill() {
    if (!file_) return false;
    if (hoststop::Requested()) {
      stopped_ = failed_ = true;
      return false;
    }
    const size_t kept = size_t(end_ - p_);
    if (kept > 0) std::memmove(buffer_, p_, kept);
    const size_t n = std::fread(buffer_ + kept, 1, sizeof buffer_ - kept, file_);
    if (n == 0) failed_ = std::ferror(file_) != 0;
    p_ = buffer_;
    end_ = buffer_ + kept + n;
    if (n > 0) hoststop::Reach("read");
    return n > 0;
  }

  std::FILE* file_ = nullptr;
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  bool failed_ = false;
  bool stopped_ = false;
  bool nul_ = false;
  char buffer_[1 << 15];
};

// A corner: 0-based point and texture indices as written (checked when the faces are built).
struct Corner {
  LONG point;
  LONG uv;  // kNoUV without a texture reference
};
constexpr LONG kNoUV = MINLONGl;  // no relative index reaches it: they stay above -MAXLONGl

// No index is longer; a longer word is kept cut to this length for messages (a longer number is
// read through LongDecimal).
constexpr size_t kMaxWord = 256;

// A decimal number longer than a word is kept, gathered as it streams past into a short text of
// the same value: leading zeros dropped, the point moved into the exponent, and the digits after
// the first kDigits replaced by one nonzero digit when any of them is nonzero. Rounding to a
// double depends on no more digits than that: the longest halfway point between two doubles has
// 767 significant digits, so the short text reads as the whole number would.
class LongDecimal {
 public:
  void Clear() { *this = LongDecimal(); }
  void Add(char c) {
    const bool digit = c >= '0' && c <= '9';
    switch (part_) {
      case Part::kStart:
        part_ = Part::kWhole;
        if (Sign(c, negative_)) return;
        [[fallthrough]];
      case Part::kWhole:
        if (digit) {
          Digit(c, false);
          return;
        }
        if (c == '.') {
          part_ = Part::kFraction;
          return;
        }
        break;
      case Part::kFraction:
        if (digit) {
          Digit(c, true);
          return;
        }
        break;
      case Part::kExponentSign:
        part_ = Part::kExponent;
        if (Sign(c, negativeExponent_)) return;
        [[fallthrough]];
      case Part::kExponent:
        if (!digit) break;
        exponentDigits_ = true;
        exponent_ = std::min(exponent_ * 10 + (c - '0'), kExponentCap);
        return;
      case Part::kBad: return;
    }
    part_ = (c == 'e' || c == 'E') && mantissaDigits_ && part_ != Part::kExponent ? Part::kExponentSign : Part::kBad;
  }
  // The number as a text strtod reads to the same double; false when what was added is not a
  // decimal number.
  bool Text(std::string& out) const {
    const bool exponentStarted = part_ == Part::kExponentSign || part_ == Part::kExponent;
    if (part_ == Part::kBad || !mantissaDigits_ || (exponentStarted && !exponentDigits_)) return false;
    LLONG e = scale_ + (negativeExponent_ ? -exponent_ : exponent_) - (sticky_ ? 1 : 0);
    // Far beyond the double range either way, whatever the digits.
    e = std::max(-kExponentCap, std::min(e, kExponentCap));
    out = std::string(negative_ ? "-" : "") + (digits_.empty() ? "0" : digits_) + (sticky_ ? "1" : "") + "e" +
          std::to_string(e);
    return true;
  }

 private:
  static constexpr size_t kDigits = 800;
  static constexpr LLONG kExponentCap = 1000000000;

  static bool Sign(char c, bool& negative) {
    negative = c == '-';
    return c == '+' || c == '-';
  }
  // A digit of the whole part or the fraction; the value is digits_ x 10^scale_ (and the
  // exponent as written).
  void Digit(char c, bool fraction) {
    mantissaDigits_ = true;
    if (digits_.empty() && c == '0') {
      scale_ -= fraction ? 1 : 0;
    } else if (digits_.size() < kDigits) {
      digits_.push_back(c);
      scale_ -= fraction ? 1 : 0;
    } else {
      sticky_ = sticky_ || c != '0';
      scale_ += fraction ? 0 : 1;
    }
  }

  enum class Part { kStart, kWhole, kFraction, kExponentSign, kExponent, kBad };
  Part part_ = Part::kStart;
  bool negative_ = false;
  bool mantissaDigits_ = false;
  std::string digits_;   // the significant digits, at most kDigits
  bool sticky_ = false;  // a nonzero digit after them
  LLONG scale_ = 0;
  bool negativeExponent_ = false;
  bool exponentDigits_ = false;
  LLONG exponent_ = 0;  // as written, at most kExponentCap
};

class ObjReader {
 public:
  // faces (may be NULL) is filled as Read goes (hostctl::ObjFaces).
  ObjReader(const std::string& name, std::string* error, hostctl::ObjFaces* faces = nullptr)
      : name_(name), error_(error), map_(faces) {}

  PolygonObject* Read(ObjInput& in) { return Parse(in) ? Build() : nullptr; }

  // A file whose only elements are lines is a linear spline: one segment per `l`, in order, of
  // the points it names; a line that ends on its first point is a closed segment.
  BaseObject* ReadAny(ObjInput& in) {
    if (!Parse(in)) return nullptr;
    if (faces_.size() > 0 || lineSizes_.size() == 0) return Build();
    LLONG total = 0;
    for (size_t i = 0, first = 0; i < lineSizes_.size(); first += size_t(lineSizes_[i].count), ++i) {
      const size_t n = size_t(lineSizes_[i].count);
      for (size_t k = first; k < first + n; ++k)
        if (linePoints_[k] >= LONG(points_.size()))
          return Fail(lineSizes_[i].line, "vertex " + std::to_string(LLONG(linePoints_[k]) + 1) + " does not exist (" +
                                              std::to_string(points_.size()) + " vertices)"),
                 nullptr;
      total += LLONG(n) - (Closed(first, n) ? 1 : 0);
    }
    if (total > MAXLONGl) return Fail(0, "more points than a spline holds"), nullptr;
    SplineObject* sp = SplineObject::Alloc(LONG(total), SPLINETYPE_LINEAR);
    VariableTag* seg = sp ? sp->MakeVariableTag(Tsegment, LONG(lineSizes_.size())) : nullptr;
    if (!seg) {
      BaseObject* o = sp;
      BaseObject::Free(o);
      OutOfMemory();
      return nullptr;
    }
    sp->SetName(objectName_.empty() ? std::string("Spline") : objectName_);
    Vector* pts = sp->GetPointW();
    Segment* segs = static_cast<Segment*>(seg->GetDataAddressW());
    LONG k = 0;
    for (size_t i = 0, first = 0; i < lineSizes_.size(); first += size_t(lineSizes_[i].count), ++i) {
      const size_t n = size_t(lineSizes_[i].count);
      const bool closed = Closed(first, n);
      const size_t kept = closed ? n - 1 : n;
      for (size_t j = first; j < first + kept; ++j) pts[k++] = points_[size_t(linePoints_[j])];
      segs[i].cnt = LONG(kept);
      segs[i].closed = closed ? TRUE : FALSE;
    }
    return sp;
  }

 private:
  bool Closed(size_t first, size_t n) const { return n > 2 && linePoints_[first] == linePoints_[first + n - 1]; }

  bool Parse(ObjInput& in) {
    LLONG number = 0;
    while (true) {
      in.SkipByteOrderMark();
      if (in.Peek() < 0) break;
      ++number;
      const bool ok = Statement(in, number);
      while (in.Peek() >= 0 && in.Peek() != '\n') in.Skip();
      if (in.Peek() == '\n') in.Skip();
      if (in.SawNul()) return Fail(number, "NUL byte");
      // A statement cut short by a failing read is reported as the read failure.
      if (!ok) return in.Failed() ? ReadFailure(in) : false;
    }
    if (in.Failed()) return ReadFailure(in);
    return true;
  }

  bool Fail(LLONG line, const std::string& what) {
    if (error_) *error_ = name_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
    return false;
  }
  bool OutOfMemory() { return Fail(0, "out of memory"); }
  bool ReadFailure(const ObjInput& in) { return Fail(0, in.Stopped() ? "interrupted" : "cannot be read"); }

  static bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

  // The next word of the statement into word; false at the end of the line or a comment.
  // overlong_ tells that the word was cut to kMaxWord bytes; long_ then holds it as a number.
  bool Word(ObjInput& in, std::string& word) {
    while (IsBlank(in.Peek())) in.Skip();
    word.clear();
    overlong_ = false;
    for (int c = in.Peek(); c >= 0 && c != '\n' && c != '#' && !IsBlank(c); c = in.Peek()) {
      if (word.size() < kMaxWord) {
        word.push_back(char(c));
      } else {
        if (!overlong_) {
          long_.Clear();
          for (char k : word) long_.Add(k);
        }
        overlong_ = true;
        long_.Add(char(c));
      }
      in.Skip();
    }
    return !word.empty();
  }
  std::string Shown(const std::string& word) const { return overlong_ ? word + "..." : word; }

  // Numbers are decimal, as the writers write them: a hexadecimal one is refused, not read.
  static const char* NotANumber(bool hexadecimal) {
    return hexadecimal ? "is not a decimal number" : "is not a finite number";
  }

  // The word just read as a finite decimal number, of any length. One too small for a double
  // (1e-320) is read as what strtod gives, a subnormal or 0.
  bool Number(const std::string& tok, double& v) {
    if (tok.empty() || hostctl::IsHexadecimal(tok)) return false;
    if (overlong_ && !long_.Text(longText_)) return false;
    const std::string& text = overlong_ ? longText_ : tok;
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(v);
  }

  // A 1-based or negative (relative to `count` seen so far) index, as a 0-based index that may
  // still be out of range (checked when the faces are built).
  static bool Index(const std::string& tok, size_t count, LONG& out) {
    if (tok.empty() || tok.size() > 20) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(tok.c_str(), &end, 10);
    if (end != tok.c_str() + tok.size() || errno == ERANGE || v == 0 || v > MAXLONGl || v < -LLONG(MAXLONGl))
      return false;
    out = v > 0 ? LONG(v - 1) : LONG(LLONG(count) + v);
    return true;
  }

  bool Statement(ObjInput& in, LLONG number) {
    std::string key, word;
    if (!Word(in, key)) return true;
    if (key == "v") {
      // x y z, then a rational curve's weight w, a colour r g b or both, as other tools write
      // them: read as numbers and ignored.
      double c[3] = {0, 0, 0}, ignored = 0;
      std::string bad;
      size_t n = 0;
      for (; Word(in, word); ++n)
        if (n < 7 && bad.empty() && !Number(word, n < 3 ? c[n] : ignored)) bad = Shown(word);
      if (n < 3) return Fail(number, "'v' needs three coordinates");
      if (n == 5 || n > 7) return Fail(number, "'v' has " + std::to_string(n) + " values; it takes x y z [w] [r g b]");
      if (!bad.empty()) return Fail(number, "'" + bad + "' " + NotANumber(hostctl::IsHexadecimal(bad)));
      const Vector p = Vector(Real(c[0]), Real(c[1]), Real(c[2]));
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return Fail(number, "coordinate out of range");
      if (points_.size() == size_t(MAXLONGl)) return Fail(number, "more vertices than a polygon object holds");
      return points_.Push(scene::ObjMirror(p)) || OutOfMemory();
    }
    if (key == "vt") {
      // u v and the depth w, which is ignored.
      double c[2] = {0, 0}, ignored = 0;
      bool bad = false, hex = false;
      size_t n = 0;
      for (; Word(in, word); ++n)
        if (n < 3 && !Number(word, n < 2 ? c[n] : ignored)) {
          bad = true;
          hex = hex || hostctl::IsHexadecimal(word);
        }
      if (n < 1 || n > 3) return Fail(number, "'vt' needs one to three coordinates");
      if (bad) return Fail(number, std::string("texture coordinate ") + NotANumber(hex));
      const Vector t(Real(c[0]), Real(1.0 - c[1]), 0);
      if (!std::isfinite(t.x) || !std::isfinite(t.y)) return Fail(number, "texture coordinate out of range");
      if (uvs_.size() == size_t(MAXLONGl)) return Fail(number, "more texture vertices than a polygon object holds");
      return uvs_.Push(t) || OutOfMemory();
    }
    if (key == "f") return Face(in, number);
    if (key == "l") return LineStatement(in, number);
    if (key == "o" && !named_) {
      named_ = true;
      while (IsBlank(in.Peek())) in.Skip();
      for (int c = in.Peek(); c >= 0 && c != '\n' && c != '#'; c = in.Peek()) {
        objectName_.push_back(char(c));
        in.Skip();
      }
      while (!objectName_.empty() && IsBlank(static_cast<unsigned char>(objectName_.back()))) objectName_.pop_back();
    }
    return true;
  }

  // The corners go straight into the corner blocks; the line is read to its end before a bad
  // corner is reported, so a face with too few corners says so first.
  bool Face(ObjInput& in, LLONG number) {
    std::string word, bad;
    size_t n = 0;
    bool forward = false;  // refers to a vertex not read yet: checked when the faces are built
    for (; Word(in, word); ++n) {
      if (!bad.empty()) continue;
      const size_t s1 = word.find('/');
      Corner c{0, kNoUV};
      if (overlong_ || !Index(word.substr(0, s1), points_.size(), c.point)) {
        bad = "bad vertex reference '" + Shown(word) + "'";
        continue;
      }
      if (c.point < 0) {
        bad = "vertex reference '" + word + "' lies before the first vertex";
        continue;
      }
      if (s1 != std::string::npos) {
        const size_t s2 = word.find('/', s1 + 1);
        const std::string t = word.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
        if (!t.empty()) {
          if (!Index(t, uvs_.size(), c.uv)) {
            bad = "bad texture reference '" + word + "'";
            continue;
          }
          hasUV_ = true;
          forward = forward || c.uv < 0 || size_t(c.uv) >= uvs_.size();
        }
      }
      forward = forward || size_t(c.point) >= points_.size();
      if (!corners_.Push(c)) return OutOfMemory();
    }
    if (n < 3) return Fail(number, "a face needs at least three corners");
    if (!bad.empty()) return Fail(number, bad);
    const size_t kept = KeptCorners(n);
    if (map_) MapSides(n, kept);
    if (kept != n) DropRepeatedCorners(n);
    n = kept;
    if (n > size_t(MAXLONGl) || polyCount_ + LLONG(n <= 4 ? 1 : n - 2) > MAXLONGl)
      return Fail(number, "more polygons than a polygon object holds");
    polyCount_ += n <= 4 ? 1 : LLONG(n) - 2;
    // The map numbers sides and host edges (polygon * 4 + side) in LONGs.
    if (map_ && (polyCount_ > MAXLONGl / 4 || map_->edges.size() > size_t(MAXLONGl)))
      return Fail(number, "more polygons than the host numbers edges for");
    if (n > 4) ++ngonCount_;
    if (!faces_.Push(LONG(n))) return OutOfMemory();
    if (forward && !unchecked_.Push(Unchecked{faces_.size() - 1, number})) return OutOfMemory();
    return true;
  }

  // Other tools write a triangle as a quad whose last corner repeats (or any corner its
  // neighbour): such a repeat, the same point and texture reference, is dropped so that the
  // triangle is stored as one (c == d). The last n corners read are this face's; KeptCorners
  // tells how many stay, DropRepeatedCorners drops the others. A face left with fewer than three
  // corners stays as it was written, a degenerate polygon.
  bool SameCorner(size_t i, size_t j) const {
    return corners_[i].point == corners_[j].point && corners_[i].uv == corners_[j].uv;
  }
  size_t KeptCorners(size_t n) const {
    const size_t first = corners_.size() - n;
    size_t kept = 1;
    for (size_t i = first + 1; i < first + n; ++i) kept += SameCorner(i, i - 1) ? 0 : 1;
    // The closing pair, last and first, only when something else stays between them.
    if (kept > 1 && SameCorner(first + n - 1, first)) --kept;
    return kept < 3 ? n : kept;
  }
  void DropRepeatedCorners(size_t n) {
    const size_t first = corners_.size() - n;
    size_t w = first + 1;
    for (size_t i = first + 1; i < first + n; ++i)
      if (!SameCorner(i, w - 1)) corners_[w++] = corners_[i];
    if (SameCorner(w - 1, first)) --w;
    corners_.Shrink(w);
  }

  // The sides of the face of n corners just read, as written, into the map: each the side of the
  // kept corners it becomes (Build makes that a host edge), or -1 between two corners that merge.
  // A dropped corner merges into the kept one before it, a last one into the first.
  void MapSides(size_t n, size_t kept) {
    const size_t first = corners_.size() - n;
    map_->sides.push_back(LONG(map_->edges.size()));
    size_t k = 0;  // the kept corner that corner j is or merges into
    for (size_t j = 0; j < n; ++j) {
      if (j > 0 && (kept == n || !SameCorner(first + j, first + j - 1))) ++k;
      const bool merged = kept != n && SameCorner(first + j, first + (j + 1) % n);
      map_->edges.push_back(merged ? -1 : LONG(k % kept));
    }
  }

  // Host edge of side s of a face kept with n corners whose polygons start at `first`. Side s
  // joins the face's corners s and s + 1, which the host holds turned round: outline edge
  // n - 1 - s, along the quad's or triangle's sides 0, 1, (2,) 3 or the n-gon's outline.
  static LONG HostEdge(LONG first, LONG n, LONG s, const PgonEdge* outline) {
    const LONG i = n - 1 - s;
    if (n <= 4) return first * 4 + (n == 3 && i == 2 ? 3 : i);
    return outline[i].GetPolygon() * 4 + outline[i].GetSide();
  }

  // A line's references may carry a texture index ("i/t"); only the point counts.
  bool LineStatement(ObjInput& in, LLONG number) {
    std::string word, bad;
    size_t n = 0;
    for (; Word(in, word); ++n) {
      if (!bad.empty()) continue;
      LONG pt = 0;
      if (overlong_ || !Index(word.substr(0, word.find('/')), points_.size(), pt)) {
        bad = "bad vertex reference '" + Shown(word) + "'";
        continue;
      }
      if (pt < 0) {
        bad = "vertex reference '" + word + "' lies before the first vertex";
        continue;
      }
      if (!linePoints_.Push(pt)) return OutOfMemory();
    }
    if (n < 2) return Fail(number, "a line needs at least two points");
    if (!bad.empty()) return Fail(number, bad);
    if (n > size_t(MAXLONGl)) return Fail(number, "more points than a spline holds");
    return lineSizes_.Push(LineRecord{LONG(n), number}) || OutOfMemory();
  }

  struct LineRecord {
    LONG count;
    LLONG line;
  };

  // A face whose references could not be checked when it was read.
  struct Unchecked {
    size_t face;
    LLONG line;
  };

  bool CheckForwardReferences() {
    if (unchecked_.size() == 0) return true;
    // Corner offsets of the faces in question, found in one pass over the face sizes.
    size_t corner = 0, next = 0;
    for (size_t f = 0; f < faces_.size() && next < unchecked_.size(); ++f) {
      const size_t n = size_t(faces_[f]);
      if (unchecked_[next].face == f) {
        for (size_t k = corner; k < corner + n; ++k) {
          const Corner& c = corners_[k];
          if (c.point >= LONG(points_.size()))
            return Fail(unchecked_[next].line, "vertex " + std::to_string(LLONG(c.point) + 1) + " does not exist (" +
                                                   std::to_string(points_.size()) + " vertices)");
          if (c.uv != kNoUV && (c.uv < 0 || c.uv >= LONG(uvs_.size())))
            return Fail(unchecked_[next].line, "texture vertex " + std::to_string(LLONG(c.uv) + 1) + " does not exist (" +
                                                   std::to_string(uvs_.size()) + " texture vertices)");
        }
        ++next;
      }
      corner += n;
    }
    return true;
  }

  PolygonObject* Build() {
    if (!CheckForwardReferences()) return nullptr;
    const LONG polyCount = LONG(polyCount_);
    PolygonObject* op = PolygonObject::Alloc(LONG(points_.size()), polyCount);
    if (!op) return OutOfMemory(), nullptr;
    // The host's own small allocations below may throw when memory runs out.
    UVWTag* uvw = nullptr;
    try {
      uvw = hasUV_ ? static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, polyCount)) : nullptr;
      if ((hasUV_ && !uvw) || (ngonCount_ > 0 && !op->ResizeObject(LONG(points_.size()), polyCount, LONG(ngonCount_)))) {
        PolygonObject::Free(op);
        return OutOfMemory(), nullptr;
      }
      if (uvw) uvw->SetName("UVW");
      op->SetName(objectName_.empty() ? std::string("Polygon") : objectName_);
    } catch (...) {
      PolygonObject::Free(op);
      throw;
    }
    Vector* pts = op->GetPointW();
    for (size_t i = 0; i < points_.size(); ++i) pts[i] = points_[i];
    CPolygon* polys = op->GetPolygonW();
    auto uvOf = [&](const Corner& c) { return c.uv != kNoUV ? uvs_[size_t(c.uv)] : Vector(); };
    LONG k = 0, ngon = 0;
    for (size_t f = 0, first = 0; f < faces_.size(); first += size_t(faces_[f]), ++f) {
      const LONG n = faces_[f];
      const LONG firstPolygon = k;
      // The face's corners in the host's order: the file's, turned round from the first.
      auto at = [&](LONG j) -> const Corner& { return corners_[first + size_t(scene::ObjCorner(j, n))]; };
      auto put = [&](const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
        polys[k] = CPolygon(a.point, b.point, c.point, d.point);
        if (uvw) uvw->Set(k, UVWStruct(uvOf(a), uvOf(b), uvOf(c), uvOf(d)));
        ++k;
      };
      if (n <= 4) {
        put(at(0), at(1), at(2), at(n == 4 ? 3 : 2));
        if (map_) MapFace(f, firstPolygon, n, nullptr);
        continue;
      }
      // Triangles under an n-gon whose outline names, for each side of the face, the triangle
      // side along it.
      PgonEdge* outline = static_cast<PgonEdge*>(GeAllocNoClear(VLONG(n) * VLONG(sizeof(PgonEdge))));
      if (!outline) {
        PolygonObject::Free(op);
        return OutOfMemory(), nullptr;
      }
      scene::SplitFace(0, n - 1, [&](LONG a, LONG b, LONG c) {
        const LONG corner[3] = {a, b, c}, side[3] = {0, 1, 3};
        for (LONG s = 0; s < 3; ++s) {
          const LONG from = corner[s], to = corner[(s + 1) % 3];
          if (to == from + 1 || (from == n - 1 && to == 0)) outline[from] = PgonEdge::Make(k, side[s]);
        }
        put(at(a), at(b), at(c), at(c));
      });
      if (map_) MapFace(f, firstPolygon, n, outline);
      const bool ok = op->GetNgonBase()->SetOutline(ngon++, outline, n);
      GeFree(outline);
      if (!ok) {
        PolygonObject::Free(op);
        return OutOfMemory(), nullptr;
      }
    }
    if (map_) {
      map_->polygons.push_back(polyCount);
      map_->sides.push_back(LONG(map_->edges.size()));
    }
    return op;
  }

  // Face f of n kept corners, whose polygons start at `first`, into the map; `outline` names the
  // host edge along each of its sides in the host's order (NULL for a quad or triangle).
  void MapFace(size_t f, LONG first, LONG n, const PgonEdge* outline) {
    map_->polygons.push_back(first);
    const size_t end = f + 1 < faces_.size() ? size_t(map_->sides[f + 1]) : map_->edges.size();
    for (size_t s = size_t(map_->sides[f]); s < end; ++s)
      if (map_->edges[s] >= 0) map_->edges[s] = HostEdge(first, n, map_->edges[s], outline);
  }

  std::string name_;
  std::string* error_;
  hostctl::ObjFaces* map_;
  std::string objectName_;
  bool named_ = false;
  bool overlong_ = false;
  LongDecimal long_;
  std::string longText_;
  Blocks<Vector> points_;
  Blocks<Vector> uvs_;
  Blocks<Corner> corners_;
  Blocks<LONG> faces_;  // corner count per face, in file order
  Blocks<Unchecked> unchecked_;
  Blocks<LONG> linePoints_;  // the points of every `l`, in file order
  Blocks<LineRecord> lineSizes_;
  LLONG polyCount_ = 0;
  LLONG ngonCount_ = 0;  // faces of more than four corners
  bool hasUV_ = false;
};

// Reads through the reader; the host's own small allocations (names, messages) can still throw
// when memory runs out, which becomes the same error as a failed mesh block.
template <class T, class F>
T* ReadObj(ObjInput& in, const std::string& name, std::string* error, F read, hostctl::ObjFaces* faces = nullptr) {
  try {
    if (faces) *faces = hostctl::ObjFaces();
    ObjReader reader(name, error, faces);
    T* op = read(reader, in);
    if (!op && faces) *faces = hostctl::ObjFaces();
    return op;
  } catch (const std::bad_alloc&) {
    if (faces) *faces = hostctl::ObjFaces();
    if (error) *error = name + ": out of memory";
    return nullptr;
  }
}

// Which polygons are written as part of an n-gon face. An n-gon is written whole when its
// outline has three or more edges and names only existing polygons that no earlier n-gon
// claimed; it is written where its first polygon (named or enclosed) stands, and its polygons
// are not written alone.
class NgonFaces {
 public:
  explicit NgonFaces(const PolygonObject* op) : vcnt_(op->GetPolygonCount()) {
    const NgonBase* ngons = op->GetNgonBase();
    if (!ngons || ngons->GetCount() == 0 || vcnt_ <= 0) return;
    owner_.assign(size_t(vcnt_), -1);
    for (LONG i = 0; i < ngons->GetCount(); ++i) {
      const Pgon* g = ngons->GetNgon(i);
      bool whole = g->GetCount() >= 3;
      for (LONG k = 0; whole && k < g->GetCount(); ++k) {
        const LONG q = g->GetEdge()[k].GetPolygon();
        whole = q < vcnt_ && (owner_[size_t(q)] < 0 || owner_[size_t(q)] == i);
      }
      if (!whole) continue;
      for (LONG k = 0; k < g->GetCount(); ++k) owner_[size_t(g->GetEdge()[k].GetPolygon())] = i;
    }
    if (!scene::AddEnclosedPolygons(ngons, op->GetPolygonR(), vcnt_, op->GetPointCount(), owner_.data()))
      throw std::bad_alloc();
    first_.assign(size_t(ngons->GetCount()), -1);
    for (LONG q = vcnt_ - 1; q >= 0; --q)
      if (owner_[size_t(q)] >= 0) first_[size_t(owner_[size_t(q)])] = q;
  }
  // The n-gon written at polygon q, or -1 when q is written as itself (or not at all: Skip).
  LONG FaceAt(LONG q) const {
    const LONG g = Owner(q);
    return g >= 0 && first_[size_t(g)] == q ? g : -1;
  }
  bool Skip(LONG q) const { return Owner(q) >= 0 && FaceAt(q) < 0; }

 private:
  LONG Owner(LONG q) const { return owner_.empty() ? -1 : owner_[size_t(q)]; }
  LONG vcnt_;
  std::vector<LONG> owner_;  // polygon -> n-gon written over it
  std::vector<LONG> first_;  // n-gon -> the polygon it is written at
};

// The UVW tag written with op: one with an entry for every polygon, else none.
const UVWTag* WrittenUVs(const PolygonObject* op) {
  const UVWTag* uvw = dynamic_cast<const UVWTag*>(op->GetTag(Tuvw));
  return uvw && uvw->GetDataCount() >= op->GetPolygonCount() ? uvw : nullptr;
}

// Why op cannot be written ("" when it can): a point or texture corner that is not a finite
// number, which no reader takes back.
std::string Unwritable(const PolygonObject* op) {
  const Vector* p = op->GetPointR();
  for (LONG i = 0; p && i < op->GetPointCount(); ++i)
    if (!scene::IsFinite(p[i])) return scene::NonFiniteCoordinates(i);
  if (const UVWTag* uvw = WrittenUVs(op)) {
    for (LONG i = 0; i < op->GetPolygonCount(); ++i) {
      const UVWStruct s = uvw->Get(i);
      if (!scene::IsFinite(s.a) || !scene::IsFinite(s.b) || !scene::IsFinite(s.c) || !scene::IsFinite(s.d))
        return "result has non-finite texture coordinates (polygon " + std::to_string(i) + ")";
    }
  }
  return std::string();
}

// OBJ text of op, handed to out(data, size) in pieces of a few kilobytes; out answers false to
// stop. FALSE when out stopped or a polygon refers to a missing point (*error then says which).
Bool WriteObj(const PolygonObject* op, const scene::ObjOut& out, std::string* error) {
  const LONG pcnt = op->GetPointCount(), vcnt = op->GetPolygonCount();
  const Vector* p = op->GetPointR();
  const CPolygon* v = op->GetPolygonR();
  const UVWTag* uvw = WrittenUVs(op);
  scene::ObjPieces pieces(out);
  std::string& chunk = pieces.text;
  chunk = "o " + (op->GetName().Content() ? op->GetName().std() : std::string("Polygon")) + "\n";
  char line[96];
  auto put = [&](int n) { chunk.append(line, size_t(n)); };
  for (LONG i = 0; i < pcnt; ++i) {
    pieces.Point(p[i]);
    if (!pieces.Pass()) return FALSE;
  }
  for (LONG i = 0; uvw && i < vcnt; ++i) {
    const UVWStruct s = uvw->Get(i);
    const Vector c[4] = {s.a, s.b, s.c, s.d};
    // In the file's corner order, so that a face's texture references run 1, 2, 3, 4.
    const LONG n = v[i].IsTriangle() ? 3 : 4;
    for (LONG j = 0; j < n; ++j) {
      const Vector& t = c[scene::ObjCorner(j, n)];
      put(std::snprintf(line, sizeof line, "vt %.9g %.9g\n", double(t.x), double(1.0f - t.y)));
    }
    if (!pieces.Pass()) return FALSE;
  }
  // The texture vertices of polygon i start at uvStart[i] (1-based), corner by corner.
  std::vector<LONG> uvStart(uvw ? size_t(vcnt) : 0);
  for (LONG i = 0, next = 1; uvw && i < vcnt; next += v[i].IsTriangle() ? 3 : 4, ++i) uvStart[size_t(i)] = next;
  auto corner = [&](LONG i, LONG k) {
    const LONG pt = v[i][k];
    if (pt < 0 || pt >= pcnt) {
      if (error) *error = "polygon " + std::to_string(i) + " refers to point " + std::to_string(pt) + " of " + std::to_string(pcnt);
      return false;
    }
    // A triangle's fourth corner repeats its third; the texture vertices are in file order.
    const bool tri = v[i].IsTriangle();
    const LONG uvk = scene::ObjCorner(k == 3 && tri ? 2 : k, tri ? 3 : 4);
    put(uvw ? std::snprintf(line, sizeof line, " %d/%d", int(pt + 1), int(uvStart[size_t(i)] + uvk))
            : std::snprintf(line, sizeof line, " %d", int(pt + 1)));
    return true;
  };
  const NgonFaces ngonFaces(op);
  for (LONG i = 0; i < vcnt; ++i) {
    if (ngonFaces.Skip(i)) continue;
    chunk += "f";
    const LONG ngon = ngonFaces.FaceAt(i);
    if (ngon >= 0) {
      // Each outline edge contributes the corner it starts at.
      const Pgon* g = op->GetNgonBase()->GetNgon(ngon);
      for (LONG j = 0; j < g->GetCount(); ++j) {
        const PgonEdge& e = g->GetEdge()[scene::ObjCorner(j, g->GetCount())];
        if (!corner(e.GetPolygon(), e.GetSide())) return FALSE;
      }
    } else {
      const LONG n = v[i].IsTriangle() ? 3 : 4;
      for (LONG j = 0; j < n; ++j)
        if (!corner(i, scene::ObjCorner(j, n))) return FALSE;
    }
    chunk += "\n";
    if (!pieces.Pass()) return FALSE;
  }
  return pieces.Pass(true) ? TRUE : FALSE;
}

}  // namespace

void scene::ObjPieces::Point(const Vector& p) {
  const Vector w = ObjMirror(p);
  char line[96];
  const int n = std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", double(w.x), double(w.y), double(w.z));
  text.append(line, size_t(n));
}

bool scene::ObjPieces::Pass(bool last) {
  if (ok_ && (last || text.size() >= 8192)) {
    ok_ = out_(text.data(), text.size());
    text.clear();
  }
  return ok_;
}

bool scene::IsFinite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string scene::NonFiniteCoordinates(LLONG point) {
  return "result has non-finite coordinates (point " + std::to_string(point) + ")";
}

Bool scene::WriteObjToText(const std::function<std::string()>& unwritable,
                           const std::function<bool(const ObjOut&)>& write, std::string* text, std::string* error) {
  try {
    const std::string problem = unwritable();
    if (!problem.empty()) {
      if (error) *error = problem;
      return FALSE;
    }
    std::string out;
    if (!write([&](const char* data, size_t size) {
          out.append(data, size);
          return true;
        }))
      return FALSE;
    *text = std::move(out);
    return TRUE;
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
    return FALSE;
  }
}

Bool scene::WriteObjToFile(const std::function<std::string()>& unwritable,
                           const std::function<bool(const ObjOut&)>& write, const std::string& path,
                           std::string* error) {
  const std::string problem = unwritable();
  if (!problem.empty()) {
    if (error) *error = path + ": " + problem;
    return FALSE;
  }
  return hostfiles::ReplaceFile(
             path, [&](hostfiles::Sink& sink) { return write([&](const char* data, size_t size) { return sink.Write(data, size); }); },
             error)
             ? TRUE
             : FALSE;
}

namespace hostctl {

namespace {

PolygonObject* ReadPolygons(ObjReader& r, ObjInput& in) { return r.Read(in); }
BaseObject* ReadGeometry(ObjReader& r, ObjInput& in) { return r.ReadAny(in); }

template <class T, class F>
T* ReadFile(const std::string& path, std::string* error, F read, hostctl::ObjFaces* faces = nullptr) {
  if (faces) *faces = hostctl::ObjFaces();
  bool notRegular = false;
  std::FILE* f = hostfiles::OpenRegularFile(path, &notRegular);
  if (!f) {
    if (error) *error = notRegular ? path + " is not a regular file" : path + ": cannot be opened";
    return nullptr;
  }
  ObjInput* in = new (std::nothrow) ObjInput(f);
  T* op = nullptr;
  if (in) op = ReadObj<T>(*in, path, error, read, faces);
  else if (error) *error = path + ": out of memory";
  delete in;
  std::fclose(f);
  return op;
}

}  // namespace

PolygonObject* ReadObjText(const std::string& text, const std::string& name, std::string* error, ObjFaces* faces) {
  ObjInput in(text);
  return ReadObj<PolygonObject>(in, name, error, ReadPolygons, faces);
}

PolygonObject* ReadObjFile(const std::string& path, std::string* error, ObjFaces* faces) {
  return ReadFile<PolygonObject>(path, error, ReadPolygons, faces);
}

BaseObject* ReadObjGeometryText(const std::string& text, const std::string& name, std::string* error) {
  ObjInput in(text);
  return ReadObj<BaseObject>(in, name, error, ReadGeometry);
}

BaseObject* ReadObjGeometry(const std::string& path, std::string* error) {
  return ReadFile<BaseObject>(path, error, ReadGeometry);
}

Bool WriteObjText(const PolygonObject* op, std::string* text, std::string* error) {
  if (!op || !text) {
    if (error) *error = "no object to write";
    return FALSE;
  }
  return scene::WriteObjToText([op] { return Unwritable(op); },
                               [&](const scene::ObjOut& out) { return WriteObj(op, out, error); }, text, error);
}

Bool WriteObjFile(const PolygonObject* op, const std::string& path, std::string* error) {
  if (!op) {
    if (error) *error = "no object to write";
    return FALSE;
  }
  return scene::WriteObjToFile([op] { return Unwritable(op); },
                               [&](const scene::ObjOut& out) { return WriteObj(op, out, error); }, path, error);
}

LONG ObjFaceCount(const PolygonObject* op) {
  if (!op) return 0;
  try {
    const NgonFaces ngonFaces(op);
    LONG faces = 0;
    for (LONG i = 0; i < op->GetPolygonCount(); ++i) faces += ngonFaces.Skip(i) ? 0 : 1;
    return faces;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

}  // namespace hostctl
