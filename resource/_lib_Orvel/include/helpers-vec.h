// A 2D vector and a 2D affine matrix: plain value types for the planar maths of the toolkit.
#pragma once

#include "c4d_types.h"

template <class T>
struct Vec2d {
  T x = 0, y = 0;

  Vec2d() = default;
  Vec2d(T x_, T y_) : x(x_), y(y_) {}

  Vec2d& operator+=(const Vec2d& o) { x += o.x; y += o.y; return *this; }
  Vec2d& operator-=(const Vec2d& o) { x -= o.x; y -= o.y; return *this; }
  Vec2d& operator*=(T s) { x *= s; y *= s; return *this; }

  friend Vec2d operator+(const Vec2d& a, const Vec2d& b) { return Vec2d(a.x + b.x, a.y + b.y); }
  friend Vec2d operator-(const Vec2d& a, const Vec2d& b) { return Vec2d(a.x - b.x, a.y - b.y); }
  friend Vec2d operator-(const Vec2d& a) { return Vec2d(-a.x, -a.y); }
  friend Vec2d operator*(const Vec2d& a, T s) { return Vec2d(a.x * s, a.y * s); }
  friend Vec2d operator*(T s, const Vec2d& a) { return Vec2d(a.x * s, a.y * s); }
  // Between two vectors `*` is the dot product, as for the host's Vector.
  friend T operator*(const Vec2d& a, const Vec2d& b) { return a.x * b.x + a.y * b.y; }
  friend bool operator==(const Vec2d& a, const Vec2d& b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(const Vec2d& a, const Vec2d& b) { return !(a == b); }
};

typedef Vec2d<Real> Vec2f;

// A 2D affine map: p -> p.x * xAxis + p.y * yAxis + offset.
struct Mat2d {
  Vec2f xAxis{1, 0};  // image of the x axis
  Vec2f yAxis{0, 1};  // image of the y axis
  Vec2f offset{0, 0};

  Mat2d() = default;
  Mat2d(const Vec2f& x, const Vec2f& y, const Vec2f& off) : xAxis(x), yAxis(y), offset(off) {}

  Real Determinant() const { return xAxis.x * yAxis.y - xAxis.y * yAxis.x; }

  // Inverts the map in place, given its determinant (the caller has it at hand and decides what
  // counts as singular). A determinant of exactly 0 leaves the matrix unchanged.
  void Invert(Real det) {
    if (det == 0) return;
    const Real r = 1 / det;
    const Mat2d old = *this;
    xAxis = Vec2f(old.yAxis.y * r, -old.xAxis.y * r);
    yAxis = Vec2f(-old.yAxis.x * r, old.xAxis.x * r);
    // The new offset is minus the new linear part applied to the old offset.
    offset = Vec2f(-(old.offset.x * xAxis.x + old.offset.y * yAxis.x),
                   -(old.offset.x * xAxis.y + old.offset.y * yAxis.y));
  }

  friend Vec2f operator*(const Mat2d& m, const Vec2f& p) {
    return Vec2f(p.x * m.xAxis.x + p.y * m.yAxis.x + m.offset.x,
                 p.x * m.xAxis.y + p.y * m.yAxis.y + m.offset.y);
  }
};
