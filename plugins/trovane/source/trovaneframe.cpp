/*
 * Builds the frames of the spline noise deformer: one from a direction, then turned through each
 * bend by the rotation between the bend's incoming and outgoing frames.
 */
#include "trovaneframe.h"

Matrix FrameFromDirection(const Vector& v) {
  if (SqrLen(v) <= 1e-18) return MatrixScale(Vector(0, 0, 0));
  const Vector n = !v;
  Vector first(1, 0, 0), second(0, 1, 0);
  if (n.x * n.x + n.y * n.y > 1e-9) {
    second = !(n % Vector(0, 0, 1));
    first = !(second % n);
  }
  return Matrix(Vector(0, 0, 0), first, second, n);
}

Real CarryFrame(Matrix& f, const Vector& a, const Vector& b, const Vector& c) {
  if (SqrLen(f.v3) < 1e-18) f = FrameFromDirection(b - a);
  const Vector e = b - a, g = c - b, k = e % g;
  const Real le = Len(e), lg = Len(g), lk = Len(k);
  if (le < 1e-9 || lg < 1e-9 || lk < 1e-9) return le;
  const Vector u = e / le, w = g / lg, axis = k / lk;
  // Both frames share the bend's axis; the second one's third axis is the outgoing edge.
  const Matrix in(Vector(0, 0, 0), axis, u % axis, u);
  const Matrix out(Vector(0, 0, 0), axis, w % axis, w);
  // !in expresses f in the incoming edge's frame; out maps it back with the outgoing edge as third
  // axis, turning f about the bend's axis.
  f = out * !in * f;
  return le;
}
