// Colour conversions between RGB and HSV, for video-post effects and tone curves alike; their code
// is in the host library.
#pragma once

#include "c4d_vector.h"

// Colour conversions of the hexcone model, component-wise on (r, g, b) and (h, s, v): h in
// [0, 1) (0 red, 1/3 green, 2/3 blue), s = (max - min) / max, v = max. Nothing is clamped, so
// colours above 1 convert back to themselves; a colour whose largest component is 0 or below has
// no hue or saturation: (0, 0, max), which converts back to grey at max.
Vector RGBToHSV(const Vector& rgb);
Vector HSVToRGB(const Vector& hsv);
