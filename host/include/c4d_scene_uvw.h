// UV coordinates a texture tag's projection gives an object.
#pragma once

#include "c4d_scene_object.h"

class BaseView;

// Texture projections (TEXTURETAG_PROJECTION) GenerateUVW knows.
enum {
  TEXTURETAG_PROJECTION_FLAT = 2,
};

// A new UVW tag (in no object; the caller frees it with UVWTag::Free) holding, for every polygon
// of op, the UVs that texture tag tp projects onto its corners, or NULL. opmg places op's points
// in the world, texopmg the tag (its object's global matrix; the tag's own GetMl applies on top).
// Flat projection only: a corner at world point p = opmg * point gets, with
// q = inverse(texopmg * tp->GetMl()) * p, the UV ((q.x + 1) / 2, (1 - q.y) / 2, 0). NULL for any
// other projection, an op that is not a polygon object, a polygon naming a missing point, a NULL
// tag or when memory is short. view is accepted and unused (flat projection needs none).
UVWTag* GenerateUVW(BaseObject* op, const Matrix& opmg, TextureTag* tp, const Matrix& texopmg, BaseView* view);
