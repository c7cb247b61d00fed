// Scene renders with materials and lights: the stand-in's renderer of sphere primitives, and the
// render set-up that tests and benchmarks hand to a material they call directly. Plug-ins never
// call these.
//
// docs/host/rendering.md, "Materials, lights and volumes", states the conventions.
#pragma once

#include <memory>
#include <vector>

#include "c4d_light.h"
#include "c4d_material.h"
#include "c4d_render.h"
#include "c4d_view_projection.h"
#include "hostctl_render.h"

class RayScene;

namespace hostctl {

// One VolumeData::Illuminance call as the render saw it.
struct IlluminanceCall {
  Vector p;                     // the point asked about
  const BaseObject* op;         // the volume data's render object during the call
  const RayLight* light;
  LONG calcShadow, rayBits, hitFlags;
};

// What a render takes from a document when it begins: its lights (Olight objects, depth-first
// order) and its spheres (Osphere objects: centre, radius × the length of the matrix's x axis,
// the material of their first texture tag; a sphere whose material has MATERIALINFO_VOLUMETRIC
// is a volume, every other one opaque). The document must not change while the world lives.
class RenderWorld {
 public:
  // threads: the render's thread count (0: one per hardware thread).
  RenderWorld(BaseDocument* doc, LONG threads);
  ~RenderWorld();
  RenderWorld(const RenderWorld&) = delete;
  RenderWorld& operator=(const RenderWorld&) = delete;

  LONG GetThreadCount() const { return threads_; }
  // What materials' InitRender gets: the document, the thread count and a volume data bound
  // to this render (its lights, its thread count).
  InitRenderStruct* GetInitRenderStruct() { return &irs_; }
  // Binds vd to this render (lights, Illuminance, thread count) as render thread cpu.
  void Bind(VolumeData& vd, LONG cpu = 0) const;
  const RayScene& Scene() const { return *scene_; }

  // Recording of Illuminance calls (off at first); turning it on empties the record.
  void Record(bool on);
  std::vector<IlluminanceCall> Calls() const;

 private:
  std::unique_ptr<RayScene> scene_;
  LONG threads_;
  VolumeData vd_;
  InitRenderStruct irs_;
};

struct SceneSetup {
  LONG width = 320, height = 240;
  LONG threads = 0;                       // 0: one per hardware thread
  ViewCamera camera;                      // perspective or parallel, as a view projects
  BaseDocument* doc = nullptr;
  Vector background;                      // what rays that leave every sphere see
  Vector surfaceColor = Vector(0.8f, 0.8f, 0.8f);  // albedo of opaque spheres
};

// Renders doc's spheres as seen by the camera from several threads (rows handed out in turn):
// InitRender of every material of the document, one ray per pixel centre, FreeRender. Opaque
// spheres are Lambert-lit (the light a volume lets through on the way to the light scaled by its
// CalcTransparency); a ray entering a volume gets its CalcSurface there, then CalcVolumetric
// over each stretch inside it; pixel = light added + transmission × what lies behind. Answers
// the first InitRender error (nothing rendered; the image is empty) or INITRENDERRESULT_OK; the
// image keeps the float colours, unclamped. After a stop (hostctl::RequestStop) no further row is
// taken: the rest keep the background. An image the memory cap refuses throws std::bad_alloc
// after every started material's FreeRender.
LONG RenderScene(const SceneSetup& setup, RenderedImage& image);

}  // namespace hostctl
