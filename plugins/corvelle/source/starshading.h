// The star field over the render: the default curves and their inverse distributions, the
// settings from the node's container, the linked shaders and the footprint of a render sample.
// The maths is in starfield.h.
#pragma once

#include "c4d.h"
#include "c4d_splinedata.h"
#include "starfield.h"

namespace corvelle {

// A curve of knots (0, 0), with middle (x, 0 when x > 0.75 else 0.1), then (1, 1), mirrored
// when mirror is set.
SplineData InitSpline(Bool mirror, Bool middle, Real x);

// The inverse distribution of a curve (PdfFromSamples over the curve at x = i / 255); a missing
// curve gives two entries of 1.0. FALSE when memory is short (the table is then empty).
Bool GeneratePdf(const SplineData* spline, DynArray<Real>& table);

// The settings from a node container with the shader's fallbacks; cell size at least
// kMinStarCell.
StarSettings ReadStarSettings(const BaseContainer& bc);

struct StarLinks {
  BaseShader* density = nullptr;
  BaseShader* mix = nullptr;
};

// The footprint (du, dv) of a sample in UV units: half the spans of the footprint's UVWs on a
// polygon hit, the volume data's footprint otherwise, the channel's delta without volume data.
void StarFootprint(const ChannelData& cd, Real& du, Real& dv);

// The grey value of one sample (not clamped); black when the tables are not ready. The links are
// sampled through cd with its point's x and y at their cell's corner; the point is restored
// before returning. Allocates nothing.
Vector StarSample(const StarSettings& s, const StarTables& t, const StarLinks& links, ChannelData& cd);

}  // namespace corvelle
