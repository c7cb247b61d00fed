// Plug-in ids, string ids and parameter ids of the smoothing command, the smoothing deformer and
// the cone falloff. The parameter ids are the ids of the dialog resource 100000 and of the
// description resources "Osmoothdeformer" and "ofalloff_cone" and are saved with scenes: they
// must never change. The smoothing modes (3001 .. 3005) are SMOOTH_MODE_* in smoothoperator.h.
#pragma once

enum {
  ID_SMOOTHCMD = 1016317,  // also the id of the document sub-container holding its settings
  ID_SMOOTH_DEFORMER = 1021149,
  ID_CONE_FALLOFF = 1021329,

  SMOOTH_NAME_STRING = 300000,
  IDS_SMOOTH_DEFORMER = 400000,
  IDS_CONE_FALLOFF = 500000
};

// Settings of the command (container entries and dialog gadgets).
enum {
  SMOOTH_STRENGTH = 1000,    // Real
  SMOOTH_ITERATIONS = 2000,  // Long, 1 .. 20; shown and stored, the command always does one step
  SMOOTH_MODE = 3000,        // Long, operator mode 3001 .. 3005
  SMOOTH_FIXBORDER = 4000,   // Bool, keep boundary points fixed
  SMOOTH_SQUARED = 6000,     // Bool, the operator applied twice
  SMOOTH_DIALOG = 100000,    // dialog resource
  SMOOTH_BUTTON = 200000     // the button that runs the smoothing
};

// The most steps the deformer takes (the description's maximum): each one is a whole solve.
enum { SMOOTHDEFORMER_MOST_ITERATIONS = 20 };

// Parameters of the deformer (the falloff's own live in the same container).
enum {
  SMOOTHDEFORMER_STRENGTH = 1000,    // Real, 100 (10 when missing)
  SMOOTHDEFORMER_ITERATIONS = 2000,  // LONG, 1; at most SMOOTHDEFORMER_MOST_ITERATIONS
  SMOOTHDEFORMER_MODE = 3000,        // LONG 3001 .. 3005, 3002 (3001 when missing)
  SMOOTHDEFORMER_FIXBORDER = 4000,   // Bool, TRUE
  SMOOTHDEFORMER_SQUARED = 6000,     // Bool, FALSE
  SMOOTHDEFORMER_EFFECTORS = 5002,   // in/exclude list of effector objects
  SMOOTHDEFORMER_FALLOFFTYPE = 5105  // LONG falloff shape, FALLOFF_MODE_NONE when missing
};

// Parameters of the cone falloff, in the container of the node that owns the falloff.
enum {
  CONEFALLOFF_OUTER_DISTA = 5201,  // end A at z = -value; default 1
  CONEFALLOFF_OUTER_HEIGHTB = 5202,
  CONEFALLOFF_OUTER_RADIUSA = 5203,
  CONEFALLOFF_OUTER_RADIUSB = 5204,
  CONEFALLOFF_INNER_DISTA = 5205,
  CONEFALLOFF_INNER_HEIGHTB = 5206,
  CONEFALLOFF_INNER_RADIUSA = 5207,
  CONEFALLOFF_INNER_RADIUSB = 5208,
  CONEFALLOFF_BLUR = 5209
};
