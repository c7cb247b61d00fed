// Camera projection of the stand-in host's views: plain maths on a camera and a view frame, kept
// apart from the view classes so it can be checked on its own.
//
// Frames (what the views add to them: docs/host/views.md, "Views: frames, projection and
// drawing"):
// - World and camera space are left-handed: in the front view x points right, y up and z away
//   from the viewer. A camera looks along its own +z axis; its x axis is screen right, its y axis
//   screen up.
// - Screen space is in view pixels: x grows to the right, y grows downward, z is the depth along
//   the camera axis (camera-space z), so WS(p).z > 0 for a point in front of the camera.
//
// Projection formulas, with q = inverse(camera matrix) × p, the frame centre
// (cx, cy) = ((left + right) / 2, (top + bottom) / 2) and the frame width W = right - left + 1:
// - perspective: f = W × focus / aperture (pixels); screen = (cx + f q.x / q.z, cy - f q.y / q.z, q.z)
// - parallel:    screen = (cx + zoom q.x, cy - zoom q.y, q.z), zoom in pixels per world unit.
// SW is the exact inverse: the point at camera depth z under the screen point (x, y). For a
// perspective camera SW(x, y, 0) is the eye, so SW(x, y, a) and SW(x, y, b) span the mouse ray.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

enum {
  PROJECTION_PERSPECTIVE = 0,
  PROJECTION_PARALLEL = 1
};

// The view frame in pixels, borders included: a view of W × H pixels is (0, 0, W - 1, H - 1).
struct ViewFrame {
  LONG left = 0, top = 0, right = 639, bottom = 479;
  LONG Width() const { return right - left + 1; }
  LONG Height() const { return bottom - top + 1; }
};

// What a view needs to know of its camera. Perspective cameras use focus/aperture, parallel
// ones zoom; the other value is ignored.
struct ViewCamera {
  LMatrix mg;                    // camera in world space: off = eye, v3 = viewing direction
  LONG projection = PROJECTION_PERSPECTIVE;
  LReal focus = 36.0;            // focal length (mm)
  LReal aperture = 36.0;         // film width (mm); must be > 0
  LReal zoom = 1.0;              // pixels per world unit; must be > 0
};

// Depth below which a perspective projection treats a point as lying in the eye plane: the
// division uses this depth (with the point's sign) instead, so the result stays finite.
static constexpr LReal kMinPerspectiveDepth = 1e-9;

// World point to screen (x, y, depth). Computed in double precision.
LVector ProjectToScreen(const ViewCamera& cam, const ViewFrame& frame, const LVector& world);
// Screen point (x, y) at camera depth z to world space; the exact inverse of ProjectToScreen.
LVector UnprojectFromScreen(const ViewCamera& cam, const ViewFrame& frame, const LVector& screen);
// Camera-space point to screen, and back: the two halves of the functions above.
LVector CameraToScreen(const ViewCamera& cam, const ViewFrame& frame, const LVector& q);
LVector ScreenToCamera(const ViewCamera& cam, const ViewFrame& frame, const LVector& s);
// Pixels per unit at camera depth z (perspective) or the zoom (parallel).
LReal PixelScale(const ViewCamera& cam, const ViewFrame& frame, LReal depth);

// Camera matrices of the standard views, looking at `target` from `distance` away.
// Front: looks along +z, screen right +x, up +y. Top: looks along -y, right +x, up +z.
// Right: looks along -x, right +z, up +y. All three are rotations (determinant +1).
LMatrix FrontCameraMatrix(const LVector& target, LReal distance);
LMatrix TopCameraMatrix(const LVector& target, LReal distance);
LMatrix RightCameraMatrix(const LVector& target, LReal distance);
