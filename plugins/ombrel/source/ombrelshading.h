// The shading of the two cell-noise shaders on plain data: the settings record, fBm over the cell
// noise, the colours and the fades towards the average colour. What reads the host (the
// parameter container, ombrelsettings.h; the channel data of a sample, ombrelsample.h) and the
// shader classes (ombrel.h) are the shaders' glue.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"
#include "cellnoise.h"

// Bounds applied where the settings are built (and in the descriptions), so no setting divides
// by zero, overflows a power or indexes past the octave table.
constexpr Real kOmbrelMinSize = 0.001f;        // size per axis and global size
constexpr Real kOmbrelMinLacunarity = 1.0f;
constexpr Real kOmbrelMaxOctaves = 19.99f;     // the octave loop indexes 20 weights
constexpr Real kOmbrelMinExponent = 0.1f;      // Minkowski exponent
constexpr LONG kOmbrelMaxOctaveCount = 20;

struct ShaderSettings {
  Bool fbm = FALSE;
  Real lacunarity = 2.0f;
  Real fbmH = 1.0f;
  Real octaves = 3.0f;
  Real octaveWeights[kOmbrelMaxOctaveCount] = {1.0f};
  Real valueOffset = 0.0f, windowLow = 0.0f, windowHigh = 1.0f;
  LONG space = 2001;
  Vector invSize = Vector(1, 1, 1);
  Real invScale = 1.0f;
  Real bump = 1.0f;
  Real c1 = 1.0f, c2 = 0.0f, c3 = 0.0f;
  Real speed = 1.0f;
  Real phase = 0.0f;  // seconds
  Bool animate = FALSE;
  Vector velocity;
  Real borderSoftness = 0.01f, borderWidth = 0.01f;
  Vector borderColor, color1, color2 = Vector(1, 1, 1);
};

// ramp(lo, hi, x) = clamp((x - lo) / (hi - lo), 0, 1); for lo = hi a step: 1 from hi upwards.
Real Ramp(Real lo, Real hi, Real x);
// t^2 (3 - 2t), in double precision.
Real Smooth(Real t);

// One sample prepared for the noise.
struct SamplePoint {
  LONG space = 0;   // the space actually used (falls back to UVW)
  Vector p;         // noise-space point
  Vector d;         // footprint in noise units
  Vector t1, t2;    // unit surface tangents (scaled when bump sampling)
  Real w = 0;       // fourth noise coordinate
  Real k = 0;       // bump step
};

// The scale from the sample space to noise units before size and global size: texture 7,
// object and world 0.07, UVW 10.5.
Real SpaceScale(LONG space);

// The largest component of v: the size of a footprint, which the fades compare.
Real LargestComponent(const Vector& v);

// The fade towards the average colour for the footprint d: 0 sharp, 1 average alone.
Real FadeToAverage(const Vector& d, Real blurScale);

// fBm of the weighted F combination, in [0, 1].
Real CalcGradFbmVoronoi(const Vector& p, Real w, const Vector& d, const ShaderSettings& s,
                        const VorSettings& vor, VoronoiFunc noise);
// fBm of the nearest point's id, in [0, 1]; mask receives the border mask.
Real CalcSolidFbmVoronoi(Real& mask, const Vector& p, Real w, const Vector& d,
                         const ShaderSettings& s, const VorSettings& vor, VoronoiFunc noise);

// The unfaded colours for a value (and the solid shader's border mask and border fade e).
Vector GradColor(Real v, const ShaderSettings& s);
Vector SolidColor(Real v, Real mask, Real e, const ShaderSettings& s);
// The solid shader's border fade for footprint size a.
Real BorderFade(Real a, Real blurScale, const ShaderSettings& s);

// Average colour over 100 points of the unit cube drawn from Random (seed 100).
Vector AverageGradColor(const ShaderSettings& s, const VorSettings& vor, VoronoiFunc noise);
Vector AverageSolidColor(const ShaderSettings& s, const VorSettings& vor, VoronoiFunc noise);
