// Texture scattering: copies of a linked shader (the "thing") placed at random in the cells of a
// square lattice over UV space, thinned by a density shader, scaled by a size shader, masked by a
// mask shader and composited over a background colour. Plain maths: the linked shaders are asked
// through a sampler (ScatterColour); scattershading.h reads them and the settings from the host.
//
// Units: the lattice works in cell units (UV divided by the cell width of each axis). A copy is
// anchored at its lower-left corner (cell corner + two draws) and is ratio x s + 0.05 cells wide
// and (ratio x s + 0.05) x aspect high, s = (1 - draw x variation) x size x 0.95.
#pragma once

#include <cmath>

#include "c4d_random.h"
#include "c4d_types.h"
#include "c4d_vector.h"
#include "celllattice.h"
#include "greyvalue.h"
#include "pelmireids.h"

// One axis of the lattice: cells fit a repeat length R exactly when one is set.
struct ScatterAxis {
  LONG period = 0;      // lattice period in cells (0 or less, or 1024 and up: 1024)
  Real width = 0.1f;    // cell width in UV units, > 0
  Real inverse = 10.0f; // 1 / width
  Real ratio = 1.0f;    // cell size / width
};

// The axis for cell size c (> 0) and repeat length R: no repeat (R <= 0) keeps width c; else
// n = max(1, trunc(R / c)) cells of width R / n (width c when R <= c), period n.
ScatterAxis MakeScatterAxis(Real cellSize, LONG repeat);

// Smallest cell size the shader renders with; smaller values (0, negative) are raised to it.
constexpr Real kMinCellSize = 0.001f;
// Most copies per cell (the description's maximum; larger values are held to it).
constexpr Real kMaxCopies = 100.0f;

struct ScatterSettings {
  Real cellSize = kMinCellSize;
  Real copies = 0;
  Real variation = 0;
  Real aspect = 1;
  Real opacity = 0;
  Real regularity = 0;
  Vector background;
  LONG blend = 0;
  ScatterAxis u, v;
};

enum class ScatterLink { kThing, kMask, kDensity, kSize };

// Where a linked shader is asked, which sets the texture flags of its sample: the render's flags
// are those of the sample being scattered.
enum class ScatterFrame {
  kCellCentre,  // density and size at a cell's centre: the render's tiling and mirroring only
  kCopyAlpha,   // a copy's opacity: the render's flags, alpha asked for and bump cleared
  kCopyColour   // a copy's colour: the render's flags
};

// The colour of the sample at UV point p with delta d, or in the alpha pass the coverage of the
// copies as grey; the background without a thing. Allocates nothing; safe on many threads, each
// with its own sampler.
//
// The sampler is the render's sample as a cursor over which the linked shaders are asked; any
// type with these members (scattershading.h adapts the channel data):
//   Bool thing, mask, density, size;  // which links are set: only those are sampled
//   Bool thingAlpha;                  // the thing reports alpha support
//   void At(const Vector& p, const Vector& d, ScatterFrame f);  // move to p, d (UV units) in f
//   void Frame(ScatterFrame f);                                 // keep p and d, change to f
//   Vector Sample(ScatterLink link);                            // a link's colour where it stands
// A template so that the adapter is inlined: the links are asked for every copy of a sample.
template <class Sampler>
Vector ScatterColour(const ScatterSettings& s, Sampler& links, const Vector& p, const Vector& delta,
                     Bool alphaPass) {
  if (!links.thing) return s.background;
  const LReal su = LReal(p.x) * s.u.inverse, sv = LReal(p.y) * s.v.inverse;
  const Real sz = p.z * s.u.inverse;
  const CellLattice lattice(su, sv, s.u.period, s.v.period);
  // Copies per cell: m - 1 certain ones and a last one with probability `last`.
  const LONG m = LONG(std::ceil(s.copies));
  const Real last = s.copies - Real(m - 1);

  Vector col = s.background;
  Real h = 0;
  for (LONG k = 0; k < 4; ++k) {
    Random rnd;
    rnd.Init(ULONG(lattice.Hash(k)) * 913u);
    const LONG cx = lattice.ix + cubes2d[k][0], cy = lattice.iy + cubes2d[k][1];

    Real density = 1, size = 1;
    if (links.density || links.size) {
      links.At(Vector(Real((LReal(cx) + 0.5) * s.u.width), Real((LReal(cy) + 0.5) * s.v.width), 0),
               Vector(s.u.width, s.v.width, 0), ScatterFrame::kCellCentre);
      if (links.density) density = Brightness(links.Sample(ScatterLink::kDensity));
      if (links.size) size = Brightness(links.Sample(ScatterLink::kSize));
    }

    for (LONG i = 0; i < m; ++i) {
      if (i == m - 1 && rnd.Get01() > last) continue;
      if (rnd.Get01() > density) continue;
      Real a = rnd.Get01(), b = rnd.Get01();
      if (s.regularity > 0) {
        a += (VanDerCorput(ULONG(i), 0) - a) * s.regularity;
        b += (Sobol2(ULONG(i), 0) - b) * s.regularity;
      }
      const Real scale = (1.0f - rnd.Get01() * s.variation) * size * 0.95f;
      const Real width = s.u.ratio * scale + 0.05f;
      const Real height = (s.v.ratio * scale + 0.05f) * s.aspect;
      if (!(width > 0 && height > 0)) continue;  // a copy without extent covers nothing
      const LReal x0 = LReal(cx) + a, y0 = LReal(cy) + b;
      if (!(x0 <= su && su <= x0 + width && y0 <= sv && sv <= y0 + height)) continue;

      // Sample the copy in its own UV frame.
      links.At(Vector(Real((su - x0) / width), Real((sv - y0) / height), sz),
               Vector(delta.x * (1.0f / width) / s.cellSize, delta.y * (1.0f / height) / s.cellSize,
                      delta.z / s.cellSize),
               ScatterFrame::kCopyAlpha);
      Real alpha = s.opacity;
      if (links.mask) alpha = Brightness(links.Sample(ScatterLink::kMask)) * s.opacity;
      else if (alphaPass || links.thingAlpha) alpha = Brightness(links.Sample(ScatterLink::kThing)) * s.opacity;
      links.Frame(ScatterFrame::kCopyColour);

      h = h * (1.0f - alpha) + alpha * alpha;
      if (alphaPass) continue;
      const Vector c = links.Sample(ScatterLink::kThing);
      switch (s.blend) {
        case PELMIRE_BLEND_MULTIPLY: col = col * (1.0f - alpha) + (col ^ c) * alpha; break;
        case PELMIRE_BLEND_ADD: col = col + c * alpha; break;
        default: col = col * (1.0f - alpha) + c * alpha; break;
      }
    }
  }
  if (alphaPass) return Vector(Clamp01NaNToZero(h));
  return Vector(Clamp01NaNToZero(col.x), Clamp01NaNToZero(col.y), Clamp01NaNToZero(col.z));
}
