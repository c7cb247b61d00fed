// hostctl::RenderScene: rays against the document's spheres, materials and lights.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <thread>

#include "../stop_internal.h"
#include "rayscene.h"

namespace hostctl {

namespace {

using Sphere = RayScene::Sphere;

// Where a ray crosses a sphere's surface next.
struct Crossing {
  LReal t = HUGE_VAL;
  const Sphere* sphere = nullptr;
  bool entering = false;
};

// A crossing counts only clearly past the last one, so a ray that just crossed a surface does
// not meet the same surface again through rounding.
LReal After(LReal t) { return t + 1e-9 * (1.0 + std::fabs(t)); }

Crossing NextCrossing(const RayScene& scene, const LVector& o, const LVector& d, LReal tmin) {
  Crossing next;
  for (const Sphere& s : scene.spheres) {
    LReal t0, t1;
    if (!SphereSpan(s.centre, s.radius, o, d, t0, t1)) continue;
    if (t0 > tmin && t0 < next.t) next = {t0, &s, true};
    else if (t1 > tmin && t1 < next.t) next = {t1, &s, false};
  }
  return next;
}

// The per-thread state of one render thread: its volume data, bound to the render.
class Tracer {
 public:
  Tracer(const RenderWorld& world, const SceneSetup& setup, LONG cpu) : scene_(world.Scene()), setup_(setup) {
    world.Bind(vd_, cpu);
  }

  Vector Trace(const LVector& o, const LVector& d) {
    // The volumes the ray is inside: those around the camera first, then in the order entered.
    std::vector<const Sphere*>& inside = inside_;
    inside.clear();
    for (const Sphere& s : scene_.spheres)
      if (s.volume && (o - s.centre).GetSquaredLength() < s.radius * s.radius) inside.push_back(&s);

    Vector added, through(1, 1, 1);
    LReal t = 0;
    // Each sphere is crossed at most twice; the bound only guards against rounding loops.
    for (size_t event = 0; event <= 2 * scene_.spheres.size() + 1; ++event) {
      const Crossing next = NextCrossing(scene_, o, d, t);
      if (!inside.empty() && next.sphere) {
        const LVector start = o + d * t;
        for (const Sphere* v : inside)
          VolumeStretch(*v, start, d, next.t - t, &BaseMaterial::CalcVolumetric, added, through);
      }
      if (!next.sphere) return added + (through ^ setup_.background);
      const LVector hit = o + d * next.t;
      if (!next.sphere->volume) return added + (through ^ Lambert(*next.sphere, hit));
      if (next.entering) {
        Surface(*next.sphere, o, d, hit, added, through);
        inside.push_back(next.sphere);
      } else {
        inside.erase(std::remove(inside.begin(), inside.end(), next.sphere), inside.end());
      }
      t = After(next.t);
    }
    return added;
  }

 private:
  void Prepare(const Sphere& s, const Ray& ray, const LVector& p, LReal length) {
    vd_.ray = &ray;
    vd_.p = SV(p);
    vd_.dist = Real(length);
    vd_.op = s.op;
    vd_.col = Vector();
  }

  // Calls the volume's material over a stretch of `length` from `start`; adds its light and
  // scales what comes through.
  void VolumeStretch(const Sphere& v, const LVector& start, const LVector& d, LReal length,
                     void (BaseMaterial::*calc)(VolumeData*), Vector& added, Vector& through) {
    if (!(length > 0)) return;
    const Ray ray{SV(start), SV(d)};
    Prepare(v, ray, start, length);
    vd_.trans = Vector(1, 1, 1);
    (v.material->*calc)(&vd_);
    added += through ^ vd_.col;
    through ^= vd_.trans;
  }

  void Surface(const Sphere& v, const LVector& o, const LVector& d, const LVector& hit, Vector& added,
               Vector& through) {
    const Ray ray{SV(o), SV(d)};
    Prepare(v, ray, hit, 0);
    vd_.n = SV(!(hit - v.centre));
    vd_.trans = Vector();
    v.material->CalcSurface(&vd_);
    added += through ^ vd_.col;
    through ^= vd_.trans;
  }

  // Diffuse light at a point of an opaque sphere: each light that reaches it (not restricted
  // away from the sphere, not shadowed) scaled by the cosine and by every volume on the way.
  Vector Lambert(const Sphere& s, const LVector& hit) {
    const LVector n = !(hit - s.centre);
    Vector sum;
    for (const RayLight& light : scene_.lights) {
      Bool nodif, nospec;
      CalcRestrictionInc(&light.lr, s.op, nodif, nospec);
      if (nodif) continue;
      Vector col;
      LVector lv;
      LReal distance;
      if (!scene_.Illuminate(light, hit, false, col, lv, distance)) continue;
      const LReal cosine = n * lv;
      if (!(cosine > 0)) continue;
      if (light.shadow && scene_.Blocked(hit, lv, distance, &s)) continue;
      Vector through(1, 1, 1), unused;
      for (const Sphere& v : scene_.spheres) {
        LReal t0, t1;
        if (!v.volume || !SphereSpan(v.centre, v.radius, hit, lv, t0, t1)) continue;
        t0 = std::max<LReal>(t0, 0);
        t1 = std::min(t1, distance);
        VolumeStretch(v, hit + lv * t0, lv, t1 - t0, &BaseMaterial::CalcTransparency, unused, through);
      }
      sum += (col ^ through) * Real(cosine);
    }
    return setup_.surfaceColor ^ sum;
  }

  const RayScene& scene_;
  const SceneSetup& setup_;
  VolumeData vd_;
  std::vector<const Sphere*> inside_;  // kept between rays so that tracing allocates nothing
};

// The ray through the centre of pixel (x, y): origin and unit direction.
void PixelRay(const SceneSetup& setup, LONG x, LONG y, LVector& o, LVector& d) {
  ViewFrame frame;
  frame.right = setup.width - 1;
  frame.bottom = setup.height - 1;
  const LVector a = UnprojectFromScreen(setup.camera, frame, LVector(x, y, 1.0));
  const LVector b = UnprojectFromScreen(setup.camera, frame, LVector(x, y, 2.0));
  d = !(b - a);
  o = setup.camera.projection == PROJECTION_PERSPECTIVE ? UnprojectFromScreen(setup.camera, frame, LVector(x, y, 0.0))
                                                         : a - (b - a);
}

}  // namespace

LONG RenderScene(const SceneSetup& setup, RenderedImage& image) {
  image = RenderedImage();
  RenderWorld world(setup.doc, setup.threads);
  std::vector<BaseMaterial*> started;
  for (BaseMaterial* mat = setup.doc ? setup.doc->GetFirstMaterial() : nullptr; mat; mat = mat->GetNext()) {
    const LONG r = mat->InitRender(world.GetInitRenderStruct());
    if (r != INITRENDERRESULT_OK) {
      for (BaseMaterial* m : started) m->FreeRender();
      return r;
    }
    started.push_back(mat);
  }

  image.width = LMax(setup.width, 0);
  image.height = LMax(setup.height, 0);
  try {
    image.pixels.assign(size_t(image.width) * size_t(image.height), setup.background);
  } catch (const std::bad_alloc&) {
    // The image is host memory, which the cap may refuse; the materials are ended first.
    for (BaseMaterial* m : started) m->FreeRender();
    throw;
  }
  const LONG threads = LCut(world.GetThreadCount(), 1, LMax(image.height, 1));
  std::atomic<LONG> nextRow(0);
  auto work = [&](LONG cpu) {
    Tracer tracer(world, setup, cpu);
    for (LONG y = nextRow++; y < image.height && !hoststop::Requested(); y = nextRow++) {
      for (LONG x = 0; x < image.width; ++x) {
        LVector o, d;
        PixelRay(setup, x, y, o, d);
        image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = tracer.Trace(o, d);
      }
      hoststop::Reach("render");
    }
  };
  std::vector<std::thread> pool;
  for (LONG i = 1; i < threads; ++i) pool.emplace_back(work, i);
  work(0);
  for (std::thread& t : pool) t.join();
  for (BaseMaterial* m : started) m->FreeRender();
  return INITRENDERRESULT_OK;
}

}  // namespace hostctl
