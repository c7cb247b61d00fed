// The vertex-map weights a deformer's restriction gives a point object, told apart from short
// memory: the host's CalcVertexMap answers NULL both without a usable map and when it cannot
// make the weights, and a deformer must not move the points unweighted in the second case.
#pragma once

#include "c4d.h"

// Sets *weights to op's weights under mod (PointObject::CalcVertexMap; the caller frees them with
// GeFree), or NULL when mod's restriction names no vertex map of op with one value per point.
// FALSE (*weights NULL) when such a map exists but its weights could not be made.
Bool DeformerWeights(const PointObject* op, BaseObject* mod, Real** weights);
