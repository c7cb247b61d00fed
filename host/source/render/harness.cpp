#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "../stop_internal.h"
#include "c4d_bitmap.h"
#include "hostctl_render.h"

namespace hostctl {

namespace {

// Where the ray through screen point (sx, sy) meets the plane of the rectangle, in world space.
// FALSE when the ray runs parallel to the plane or meets it behind the camera.
bool HitPlane(const RenderSetup& setup, LReal sx, LReal sy, LVector& hit) {
  ViewFrame frame;
  frame.right = setup.width - 1;
  frame.bottom = setup.height - 1;
  const LVector a = UnprojectFromScreen(setup.camera, frame, LVector(sx, sy, 1.0));
  const LVector b = UnprojectFromScreen(setup.camera, frame, LVector(sx, sy, 2.0));
  const LVector dir = b - a;
  const LVector origin = setup.camera.projection == PROJECTION_PERSPECTIVE
                             ? UnprojectFromScreen(setup.camera, frame, LVector(sx, sy, 0.0))
                             : a - dir;
  const LMatrix pm = LM(setup.plane);
  const LVector n = pm.v1 % pm.v2;
  const LReal denom = dir * n;
  if (denom == 0) return false;
  const LReal t = ((pm.off - origin) * n) / denom;
  if (!(t > 0)) return false;
  hit = origin + dir * t;
  return true;
}

// UVW of a world point on the rectangle: u left to right, v top to bottom.
Vector PlaneUvw(const RenderSetup& setup, const LVector& world) {
  const LVector local = !LM(setup.plane) * world;
  return Vector(Real(local.x / setup.planeWidth + 0.5), Real(0.5 - local.y / setup.planeHeight), 0);
}

}  // namespace

RenderSetup FloorScene(LONG width, LONG height) {
  RenderSetup s;
  s.mode = RENDER_PLANE;
  s.width = width;
  s.height = height;
  s.camera.mg = FrontCameraMatrix(LVector(0, -60, 0), 300);
  s.plane = MatrixMove(Vector(0, -160, 500)) * MatrixRotX(1.25f);
  s.planeWidth = 800;
  s.planeHeight = 1600;
  s.background = Vector(0.2f, 0.25f, 0.3f);
  return s;
}

Bool SetupPixelSample(const RenderSetup& setup, LONG x, LONG y, ChannelData& cd, VolumeData& vd,
                      TexData& tex) {
  cd = ChannelData();
  cd.t = setup.time;
  cd.texflag = setup.texflag;
  cd.scale = setup.blurScale;
  const LONG w = LMax(setup.width, 1), h = LMax(setup.height, 1);
  if (setup.mode != RENDER_PLANE) {
    cd.p = Vector((Real(x) + 0.5f) / Real(w), (Real(y) + 0.5f) / Real(h), 0);
    cd.d = Vector(0.5f / Real(w), 0.5f / Real(h), 0);
    return TRUE;
  }

  LVector hit, right, down, diagonal;
  if (!HitPlane(setup, x, y, hit)) return FALSE;
  const Vector uvw = PlaneUvw(setup, hit);
  if (uvw.x < 0 || uvw.x > 1 || uvw.y < 0 || uvw.y > 1) return FALSE;
  // A footprint corner whose ray misses the plane (grazing views) collapses onto the hit point.
  if (!HitPlane(setup, x + 0.5, y, right)) right = hit;
  if (!HitPlane(setup, x, y + 0.5, down)) down = hit;
  if (!HitPlane(setup, x + 0.5, y + 0.5, diagonal)) diagonal = hit;

  tex = TexData();
  // Texture space spans -1..1 across the rectangle; its z axis is scaled like x, as a texture
  // tag's projection scales all three axes.
  tex.m = setup.plane * MatrixScale(Vector(setup.planeWidth * 0.5f, setup.planeHeight * 0.5f, setup.planeWidth * 0.5f));
  tex.im = !tex.m;
  tex.lenx = setup.planeWidth;
  tex.leny = setup.planeHeight;
  tex.texflag = setup.texflag;

  vd = VolumeData();
  vd.p = SV(hit);
  vd.fp[0] = SV(right);
  vd.fp[1] = SV(down);
  vd.fp[2] = SV(diagonal);
  vd.ddu = !setup.plane.v1;
  vd.ddv = -!setup.plane.v2;
  vd.n = !(setup.plane.v1 % setup.plane.v2);
  vd.tex = setup.withTexture ? &tex : nullptr;
  vd.op = setup.object;

  cd.p = uvw;
  cd.n = vd.n;
  const Vector ur = PlaneUvw(setup, right), ud = PlaneUvw(setup, down), ug = PlaneUvw(setup, diagonal);
  cd.d = Vector(FMax(FMax(std::fabs(ur.x - uvw.x), std::fabs(ud.x - uvw.x)), std::fabs(ug.x - uvw.x)),
                FMax(FMax(std::fabs(ur.y - uvw.y), std::fabs(ud.y - uvw.y)), std::fabs(ug.y - uvw.y)), 0);
  // The rectangle is one polygon of the rendered surface, so the footprint's UVWs are known.
  vd.footprintOnPolygon = TRUE;
  vd.fpUvw[0] = ur;
  vd.fpUvw[1] = ud;
  vd.fpUvw[2] = ug;
  vd.du = cd.d.x;
  vd.dv = cd.d.y;
  cd.vd = &vd;
  return TRUE;
}

void RenderSamples(const RenderSetup& setup, const std::function<Vector(ChannelData&)>& sample,
                   RenderedImage& image) {
  image.width = LMax(setup.width, 0);
  image.height = LMax(setup.height, 0);
  image.pixels.assign(size_t(image.width) * size_t(image.height), setup.background);
  LONG threads = setup.threads > 0 ? setup.threads : LONG(std::thread::hardware_concurrency());
  threads = LCut(threads, 1, LMax(image.height, 1));

  std::atomic<LONG> nextRow(0);
  auto work = [&](LONG cpu) {
    ChannelData cd;
    VolumeData vd;
    TexData tex;
    for (LONG y = nextRow++; y < image.height && !hoststop::Requested(); y = nextRow++) {
      for (LONG x = 0; x < image.width; ++x) {
        if (!SetupPixelSample(setup, x, y, cd, vd, tex)) continue;
        vd.cpuCount = threads;
        vd.cpu = cpu;
        image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = sample(cd);
      }
      hoststop::Reach("render");
    }
  };
  std::vector<std::thread> pool;
  for (LONG i = 1; i < threads; ++i) pool.emplace_back(work, i);
  work(0);
  for (std::thread& t : pool) t.join();
}

Bool SaveRenderedImage(const RenderedImage& image, const Filename& file, std::string* error) {
  // Clamping would turn such a pixel into some colour: the image would lie about the render.
  for (LONG y = 0; y < image.height; ++y)
    for (LONG x = 0; x < image.width; ++x) {
      const Vector& c = image.At(x, y);
      if (std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z)) continue;
      if (error)
        *error = file.GetString().std() + ": result has non-finite colours (pixel " + std::to_string(x) + "," +
                 std::to_string(y) + ")";
      return FALSE;
    }
  BaseBitmap* bm = BaseBitmap::Alloc();
  if (!bm) return FALSE;
  Bool ok = bm->Init(image.width, image.height, 24) == IMAGE_OK;
  // Components are clamped to [0, 1] and rounded to the nearest of 256 levels.
  auto level = [](Real c) { return c >= 0.0f ? LONG(std::lround(FMin(c, 1.0f) * 255.0f)) : 0; };
  for (LONG y = 0; ok && y < image.height; ++y) {
    for (LONG x = 0; x < image.width; ++x) {
      const Vector& c = image.At(x, y);
      bm->SetPixel(x, y, level(c.x), level(c.y), level(c.z));
    }
  }
  ok = ok && bm->Save(file) == IMAGE_OK;
  BaseBitmap::Free(bm);
  return ok;
}

}  // namespace hostctl
