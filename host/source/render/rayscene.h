// The render's view of a document: its lights and spheres, taken when the render begins, and
// the recording of Illuminance calls. Host only; tests reach it through hostctl::RenderWorld.
#pragma once

#include <mutex>
#include <vector>

#include "c4d.h"
#include "hostctl_volume.h"

class RayScene {
 public:
  struct Sphere {
    BaseObject* op;
    LVector centre;
    LReal radius;
    BaseMaterial* material;  // NULL without a material
    bool volume;             // the material is volumetric
  };

  RayScene(BaseDocument* doc);

  BaseDocument* doc;
  std::vector<RayLight> lights;
  std::vector<Sphere> spheres;

  // The light that reaches p from light, as VolumeData::Illuminance answers it (without the
  // recording). shadow: opaque spheres may block it.
  bool Illuminate(const RayLight& light, const LVector& p, bool shadow, Vector& col, LVector& lv,
                  LReal& distance) const;
  // TRUE when an opaque sphere other than `skip` lies on the segment from p along unit
  // direction d up to distance.
  bool Blocked(const LVector& p, const LVector& d, LReal distance, const Sphere* skip) const;

  void Record(const hostctl::IlluminanceCall& call) const;
  bool recording = false;
  mutable std::mutex recordLock;
  mutable std::vector<hostctl::IlluminanceCall> calls;
};

// The stretch [t0, t1] of the ray o + t·d (d of unit length) inside a sphere; FALSE when it
// misses.
bool SphereSpan(const LVector& centre, LReal radius, const LVector& o, const LVector& d, LReal& t0, LReal& t1);
