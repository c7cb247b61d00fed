// Vectors and affine matrices of the plug-in interface.
//
// Conventions (host/README.md, "Scalars, vectors and matrices", adds the inverse, normalising
// and rotation rules): a Matrix is (off, v1, v2, v3); v1..v3 are the images of the
// x, y and z axes and off the image of the origin, so m * p = off + v1*p.x + v2*p.y + v3*p.z.
// m1 * m2 applies m2 first. As in the host, `a * b` between vectors is the dot product, `a % b`
// the cross product and `a ^ b` the component-wise product; m ^ v transforms a direction
// (no offset).
#pragma once

#include <cmath>

#include "c4d_types.h"

template <class T> struct NonDeduced { typedef T type; };

template <class T> struct Vec3T {
  T x, y, z;

  Vec3T() : x(0), y(0), z(0) {}
  explicit Vec3T(T s) : x(s), y(s), z(s) {}
  Vec3T(T a, T b, T c) : x(a), y(b), z(c) {}
  template <class U> explicit Vec3T(const Vec3T<U>& o) : x(T(o.x)), y(T(o.y)), z(T(o.z)) {}

  Vec3T& operator+=(const Vec3T& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3T& operator-=(const Vec3T& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3T& operator*=(T s) { x *= s; y *= s; z *= s; return *this; }
  Vec3T& operator/=(T s) { x /= s; y /= s; z /= s; return *this; }
  Vec3T& operator^=(const Vec3T& o) { x *= o.x; y *= o.y; z *= o.z; return *this; }

  T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  // Normalises in place; a zero vector stays zero.
  void Normalize() {
    T l = std::sqrt(x * x + y * y + z * z);
    if (l != T(0)) { x /= l; y /= l; z /= l; }
  }
  T GetLength() const { return std::sqrt(x * x + y * y + z * z); }
  T GetSquaredLength() const { return x * x + y * y + z * z; }
};

template <class T> inline Vec3T<T> operator+(const Vec3T<T>& a, const Vec3T<T>& b) { return Vec3T<T>(a.x + b.x, a.y + b.y, a.z + b.z); }
template <class T> inline Vec3T<T> operator-(const Vec3T<T>& a, const Vec3T<T>& b) { return Vec3T<T>(a.x - b.x, a.y - b.y, a.z - b.z); }
template <class T> inline Vec3T<T> operator-(const Vec3T<T>& a) { return Vec3T<T>(-a.x, -a.y, -a.z); }
template <class T> inline Vec3T<T> operator*(const Vec3T<T>& a, typename NonDeduced<T>::type s) { return Vec3T<T>(a.x * s, a.y * s, a.z * s); }
template <class T> inline Vec3T<T> operator*(typename NonDeduced<T>::type s, const Vec3T<T>& a) { return Vec3T<T>(a.x * s, a.y * s, a.z * s); }
template <class T> inline Vec3T<T> operator/(const Vec3T<T>& a, typename NonDeduced<T>::type s) { return Vec3T<T>(a.x / s, a.y / s, a.z / s); }
// Dot product.
template <class T> inline T operator*(const Vec3T<T>& a, const Vec3T<T>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Cross product.
template <class T> inline Vec3T<T> operator%(const Vec3T<T>& a, const Vec3T<T>& b) {
  return Vec3T<T>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Component-wise product.
template <class T> inline Vec3T<T> operator^(const Vec3T<T>& a, const Vec3T<T>& b) { return Vec3T<T>(a.x * b.x, a.y * b.y, a.z * b.z); }
template <class T> inline bool operator==(const Vec3T<T>& a, const Vec3T<T>& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
template <class T> inline bool operator!=(const Vec3T<T>& a, const Vec3T<T>& b) { return !(a == b); }
// Normalised copy; a zero vector stays zero.
template <class T> inline Vec3T<T> operator!(const Vec3T<T>& a) { Vec3T<T> r = a; r.Normalize(); return r; }

template <class T> inline T Dot(const Vec3T<T>& a, const Vec3T<T>& b) { return a * b; }
template <class T> inline Vec3T<T> Cross(const Vec3T<T>& a, const Vec3T<T>& b) { return a % b; }
template <class T> inline T Len(const Vec3T<T>& a) { return a.GetLength(); }
template <class T> inline T SqrLen(const Vec3T<T>& a) { return a.GetSquaredLength(); }
template <class T> inline Vec3T<T> VectorMin(const Vec3T<T>& a, const Vec3T<T>& b) { return Vec3T<T>(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z); }
template <class T> inline Vec3T<T> VectorMax(const Vec3T<T>& a, const Vec3T<T>& b) { return Vec3T<T>(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z); }
template <class T> inline Vec3T<T> VectorAbs(const Vec3T<T>& a) { return Vec3T<T>(std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)); }

typedef Vec3T<Real> Vector;
typedef Vec3T<LReal> LVector;
typedef Vector SVector;

inline LVector LV(const Vector& v) { return LVector(v); }
inline Vector SV(const LVector& v) { return Vector(v); }

template <class T> struct Mat3T {
  typedef Vec3T<T> V;
  V off, v1, v2, v3;

  Mat3T() : off(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0), v3(0, 0, 1) {}
  Mat3T(const V& o, const V& a, const V& b, const V& c) : off(o), v1(a), v2(b), v3(c) {}
  template <class U> explicit Mat3T(const Mat3T<U>& m) : off(m.off), v1(m.v1), v2(m.v2), v3(m.v3) {}

  // Transforms a direction: the offset is not applied.
  V TransformVector(const V& p) const { return v1 * p.x + v2 * p.y + v3 * p.z; }
  T Det() const { return v1 * (v2 % v3); }

  void Normalize() { v1.Normalize(); v2.Normalize(); v3.Normalize(); }
};

template <class T> inline Vec3T<T> operator*(const Mat3T<T>& m, const Vec3T<T>& p) { return m.off + m.v1 * p.x + m.v2 * p.y + m.v3 * p.z; }
template <class T> inline Vec3T<T> operator^(const Vec3T<T>& p, const Mat3T<T>& m) { return m.TransformVector(p); }
template <class T> inline Vec3T<T> operator^(const Mat3T<T>& m, const Vec3T<T>& p) { return m.TransformVector(p); }
template <class T> inline Mat3T<T> operator*(const Mat3T<T>& a, const Mat3T<T>& b) {
  return Mat3T<T>(a * b.off, a.TransformVector(b.v1), a.TransformVector(b.v2), a.TransformVector(b.v3));
}
template <class T> inline bool operator==(const Mat3T<T>& a, const Mat3T<T>& b) { return a.off == b.off && a.v1 == b.v1 && a.v2 == b.v2 && a.v3 == b.v3; }
template <class T> inline bool operator!=(const Mat3T<T>& a, const Mat3T<T>& b) { return !(a == b); }

// Inverse of an affine matrix. A matrix whose determinant is exactly 0 gives the unit matrix.
template <class T> inline Mat3T<T> operator!(const Mat3T<T>& m) {
  const T det = m.Det();
  if (det == T(0)) return Mat3T<T>();
  typedef Vec3T<T> V;
  // Rows of the inverse 3x3 are the cross products of the columns divided by det.
  V r1 = (m.v2 % m.v3) / det, r2 = (m.v3 % m.v1) / det, r3 = (m.v1 % m.v2) / det;
  Mat3T<T> inv(V(0, 0, 0), V(r1.x, r2.x, r3.x), V(r1.y, r2.y, r3.y), V(r1.z, r2.z, r3.z));
  inv.off = -inv.TransformVector(m.off);
  return inv;
}

typedef Mat3T<Real> Matrix;
typedef Mat3T<LReal> LMatrix;

inline LMatrix LM(const Matrix& m) { return LMatrix(m); }
inline Matrix SM(const LMatrix& m) { return Matrix(m); }

inline Matrix MatrixMove(const Vector& t) { Matrix m; m.off = t; return m; }
inline Matrix MatrixScale(const Vector& s) { Matrix m; m.v1.x = s.x; m.v2.y = s.y; m.v3.z = s.z; return m; }
// Rotations by w radians about one axis; see host/README.md, "Scalars, vectors and matrices", for
// the sign convention.
inline Matrix MatrixRotX(Real w) {
  Real c = std::cos(w), s = std::sin(w);
  return Matrix(Vector(), Vector(1, 0, 0), Vector(0, c, s), Vector(0, -s, c));
}
inline Matrix MatrixRotY(Real w) {
  Real c = std::cos(w), s = std::sin(w);
  return Matrix(Vector(), Vector(c, 0, -s), Vector(0, 1, 0), Vector(s, 0, c));
}
inline Matrix MatrixRotZ(Real w) {
  Real c = std::cos(w), s = std::sin(w);
  return Matrix(Vector(), Vector(c, s, 0), Vector(-s, c, 0), Vector(0, 0, 1));
}
inline LMatrix LMatrixMove(const LVector& t) { LMatrix m; m.off = t; return m; }
inline LMatrix LMatrixScale(const LVector& s) { LMatrix m; m.v1.x = s.x; m.v2.y = s.y; m.v3.z = s.z; return m; }
