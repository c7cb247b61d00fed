// Evaluation controls that only tests and the host program use: what the last document pass did.
#pragma once

#include "c4d_eval.h"

namespace hostctl {

// Statistics of the last pass (BaseDocument::ExecutePasses) of a document.
struct EvalStats {
  LONG executed = 0;   // execution entries run
  LONG generated = 0;  // GetVirtualObjects calls
  LONG replaced = 0;   // generator caches replaced or freed
  LONG rebuilt = 0;    // objects whose deform cache was rebuilt
  LONG modified = 0;   // ModifyObject calls
  LONG failed = 0;     // ModifyObject calls that answered FALSE
  LONG lineForms = 0;  // spline line forms rebuilt
  Bool broken = FALSE;
};
// Zero statistics for a document that was never evaluated.
EvalStats LastEvalStats(const BaseDocument* doc);

}  // namespace hostctl
