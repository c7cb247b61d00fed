// One sample of the cell-noise shaders as the channel data gives it: the point, footprint and
// tangents in the chosen space, the host's bump offsets, and the colour Output returns.
#pragma once

#include "c4d_render.h"
#include "ombrelshading.h"

// objectMg is the hit object's global matrix (NULL when the sample has no hit object).
SamplePoint SetupPoint(const ChannelData& cd, const ShaderSettings& s, const Matrix* objectMg);

// Moves the point for one of the host's bump samples (bump channel with volume data only);
// tangentFactor scales the bump step (1 for the gradient shader, 0.3 for the solid one).
void ApplyBump(const ChannelData& cd, Real tangentFactor, SamplePoint& sp);

// Whole samples: the colour Output returns.
Vector GradSample(const ChannelData& cd, const ShaderSettings& s, const VorSettings& vor,
                  VoronoiFunc noise, const Vector& average, const Matrix* objectMg);
Vector SolidSample(const ChannelData& cd, const ShaderSettings& s, const VorSettings& vor,
                   VoronoiFunc noise, const Vector& average, const Matrix* objectMg);
