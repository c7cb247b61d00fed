// Light objects and the render's view of them (RayLight, object restrictions).
//
// Conventions of the stand-in (docs/host/rendering.md, "Materials, lights and volumes"):
// - A light object (Olight 5102) is an omni light at its position or a distant light shining
//   along its +z axis. Its colour is LIGHT_COLOR × LIGHT_BRIGHTNESS; it does not fall off.
// - Its restriction list names objects that it lights (include mode) or leaves dark (exclude
//   mode); an empty list restricts nothing.
#pragma once

#include <vector>

#include "c4d_scene_object.h"
#include "c4d_types.h"
#include "c4d_vector.h"

namespace hostctl {
struct Access;
}

enum { Olight = 5102 };

// Light object parameters (the light's Alloc writes the defaults).
enum {
  LIGHT_COLOR = 1000,           // Vector, (1, 1, 1)
  LIGHT_BRIGHTNESS = 1001,      // Real, 1
  LIGHT_TYPE = 1002,            // LONG LIGHT_TYPE_xxx, omni
  LIGHT_SHADOW = 1003,          // Bool, FALSE: opaque spheres cast shadows from this light
  LIGHT_EXCLUSION_MODE = 1004,  // LONG LIGHT_EXCLUSION_xxx, exclude
  LIGHT_EXCLUSION_LIST = 1005   // in/exclude list (c4d_inexclude.h) of objects; none: no restriction
};
enum {
  LIGHT_TYPE_OMNI = 0,
  LIGHT_TYPE_DISTANT = 1
};
enum {
  LIGHT_EXCLUSION_INCLUDE = 0,  // the light reaches only the listed objects
  LIGHT_EXCLUSION_EXCLUDE = 1   // the light reaches every object but the listed ones
};

// A light's object restriction as the render took it from the light's list: the listed objects
// that were alive in the document when the render began.
class ObjectRestriction {
 public:
  LONG mode = LIGHT_EXCLUSION_EXCLUDE;
  LONG object_cnt = 0;  // listed objects; 0: the light is not restricted

  // TRUE when op is one of the listed objects.
  Bool Lists(const BaseObject* op) const;

 private:
  friend struct hostctl::Access;
  std::vector<const BaseObject*> objects_;
};

// One light of a render, made when the render begins. Read only during rendering.
class RayLight {
 public:
  BaseObject* link = nullptr;  // the light object
  LONG type = LIGHT_TYPE_OMNI; // LIGHT_TYPE_xxx
  Vector color;                // colour × brightness
  Matrix m;                    // the light's global matrix (position off; a distant light shines along v3)
  Bool shadow = FALSE;         // LIGHT_SHADOW
  ObjectRestriction lr;        // its object restriction
};

// Whether light restriction lr leaves object op unlit: nodif for diffuse light, nospec for
// specular light (the stand-in answers both alike). An unrestricted light (NULL lr, no listed
// object) lights everything. In include mode an unlisted object, and a NULL op, is left unlit;
// in exclude mode a listed object is, and a NULL op is lit.
void CalcRestrictionInc(const ObjectRestriction* lr, const BaseObject* op, Bool& nodif, Bool& nospec);
