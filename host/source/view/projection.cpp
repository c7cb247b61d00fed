// Camera projection maths; see c4d_view_projection.h for the formulas.
#include "c4d_view_projection.h"

#include <cmath>

namespace {

// Centre of the frame in LReal: left 0 and right 639 give 319.5.
LReal CentreX(const ViewFrame& f) { return (LReal(f.left) + LReal(f.right)) * 0.5; }
LReal CentreY(const ViewFrame& f) { return (LReal(f.top) + LReal(f.bottom)) * 0.5; }

// Focal length in pixels is the frame width times focus over aperture, with aperture 36 when it is
// not positive. Width 800, focus 72 and aperture 36 give 1600.
LReal FocalPixels(const ViewCamera& cam, const ViewFrame& f) {
  const LReal aperture = cam.aperture > 0 ? cam.aperture : 36.0;
  return LReal(f.Width()) * cam.focus / aperture;
}

// A zoom that is not positive counts as 1.
LReal Zoom(const ViewCamera& cam) { return cam.zoom > 0 ? cam.zoom : 1.0; }

// Keeps the perspective division finite for points in the eye plane.
LReal SafeDepth(LReal z) {
  // Raises the depth's magnitude to kMinPerspectiveDepth and keeps its sign; a depth of 0 becomes
  // positive.
  if (std::fabs(z) >= kMinPerspectiveDepth) return z;
  return z < 0 ? -kMinPerspectiveDepth : kMinPerspectiveDepth;
}

}  // namespace

// Pixels per unit: a constant zoom in parallel views, and focal pixels over depth otherwise.
LReal PixelScale(const ViewCamera& cam, const ViewFrame& frame, LReal depth) {
  if (cam.projection == PROJECTION_PARALLEL) return Zoom(cam);
  return FocalPixels(cam, frame) / SafeDepth(depth);
}

LVector CameraToScreen(const ViewCamera& cam, const ViewFrame& frame, const LVector& q) {
  const LReal s = PixelScale(cam, frame, q.z);
  // Screen y grows downward, so camera y is subtracted.
  return LVector(CentreX(frame) + q.x * s, CentreY(frame) - q.y * s, q.z);
}

// Inverse of CameraToScreen for a known depth sp.z. It does not clamp the depth, so in perspective
// sp.z = 0 maps every pixel onto the camera axis.
LVector ScreenToCamera(const ViewCamera& cam, const ViewFrame& frame, const LVector& sp) {
  const LReal dx = sp.x - CentreX(frame), dy = CentreY(frame) - sp.y;
  if (cam.projection == PROJECTION_PARALLEL) {
    const LReal z = Zoom(cam);
    return LVector(dx / z, dy / z, sp.z);
  }
  const LReal f = FocalPixels(cam, frame);
  return LVector(dx * sp.z / f, dy * sp.z / f, sp.z);
}

LVector ProjectToScreen(const ViewCamera& cam, const ViewFrame& frame, const LVector& world) {
  // !cam.mg is the inverse camera matrix, which takes world space into camera space.
  return CameraToScreen(cam, frame, (!cam.mg) * world);
}

LVector UnprojectFromScreen(const ViewCamera& cam, const ViewFrame& frame, const LVector& screen) {
  return cam.mg * ScreenToCamera(cam, frame, screen);
}

// Places a camera with axes x, y and z at distance back along z from target, so it looks at
// target.
static LMatrix LookFrom(const LVector& target, LReal distance, const LVector& x, const LVector& y,
                        const LVector& z) {
  return LMatrix(target - z * distance, x, y, z);
}

LMatrix FrontCameraMatrix(const LVector& target, LReal distance) {
  return LookFrom(target, distance, LVector(1, 0, 0), LVector(0, 1, 0), LVector(0, 0, 1));
}

// Looks down along -y, with +z as screen up.
LMatrix TopCameraMatrix(const LVector& target, LReal distance) {
  return LookFrom(target, distance, LVector(1, 0, 0), LVector(0, 0, 1), LVector(0, -1, 0));
}

// Looks along -x.
LMatrix RightCameraMatrix(const LVector& target, LReal distance) {
  return LookFrom(target, distance, LVector(0, 0, 1), LVector(0, 1, 0), LVector(-1, 0, 0));
}
