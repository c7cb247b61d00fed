// The grey value of a linked shader's colour, as the shaders that link others read it: plain
// maths over colours, so that the shaders' cores use it without the host's render interface.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

// The grey value of a colour: the mean of its channels.
inline Real Brightness(const Vector& c) { return (c.x + c.y + c.z) * 0.33333333333333f; }

// x held to [0, 1]; NaN gives 0.
inline Real Clamp01NaNToZero(Real x) { return x > 0 ? FMin(x, 1.0f) : 0.0f; }
