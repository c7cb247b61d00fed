// Shaders linked in a node's container, and what the shaders that link them share: finding a
// link and the grey value of a linked shader's colour.
#pragma once

#include "c4d.h"

// A shader linked in a node's container: only shaders are taken (another node linked there reads
// as none), and only from doc when one is given.
inline BaseShader* LinkedShader(const BaseContainer& bc, LONG id, const BaseDocument* doc) {
  return static_cast<BaseShader*>(bc.GetLink(id, doc, Xbase));
}

// The grey value of a colour: the mean of its channels.
inline Real Brightness(const Vector& c) { return (c.x + c.y + c.z) * 0.33333333333333f; }

// x held to [0, 1]; NaN gives 0.
inline Real Clamp01(Real x) { return x > 0 ? FMin(x, 1.0f) : 0.0f; }
