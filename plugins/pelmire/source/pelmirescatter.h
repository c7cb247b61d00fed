// Texture scattering: copies of a linked shader (the "thing") placed at random in the cells of a
// square lattice over UV space, thinned by a density shader, scaled by a size shader, masked by a
// mask shader and composited over a background colour. Plain maths: the linked shaders arrive
// through ScatterSampler; scattershading.h reads them and the settings from the host.
//
// Units: the lattice works in cell units (UV divided by the cell width of each axis). A copy is
// anchored at its lower-left corner (cell corner + two draws) and is ratio x s + 0.05 cells wide
// and (ratio x s + 0.05) x aspect high, s = (1 - draw x variation) x size x 0.95.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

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

// The linked shaders as the scattering asks them: the colour of a linked shader at point p with
// delta d (UV units) in a frame, the rest of the sample as the render gave it. Only the links
// flagged here are asked; thingAlpha: the thing reports alpha support.
class ScatterSampler {
 public:
  Bool thing = FALSE, mask = FALSE, density = FALSE, size = FALSE;
  Bool thingAlpha = FALSE;

  virtual Vector Sample(ScatterLink link, ScatterFrame frame, const Vector& p, const Vector& d) = 0;

 protected:
  ~ScatterSampler() = default;
};

// The colour of the sample at UV point p with delta d, or in the alpha pass the coverage of the
// copies as grey; the background without a thing. Allocates nothing; safe on many threads, each
// with its own sampler.
Vector ScatterColour(const ScatterSettings& s, ScatterSampler& links, const Vector& p, const Vector& delta,
                     Bool alphaPass);
