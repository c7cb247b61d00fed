// Evaluation controls that only tests and the host program use: breaking an evaluation thread,
// the order of an execution list, and what the last document pass did.
#pragma once

#include <vector>

#include "c4d_eval.h"

namespace hostctl {

// --- Threads -----------------------------------------------------------------------------------
// Requests a break: every later TestBreak answers TRUE.
void EndThread(BaseThread* bt);
// Scripts a break: question n (1 based) and every later one answer TRUE; 0 never breaks.
void BreakThreadAt(BaseThread* bt, LONG n);
// TestBreak questions asked so far.
LONG ThreadQuestionCount(const BaseThread* bt);
// Called at every TestBreak of every thread, before it answers, from the thread that asks (the
// host program shows progress there); NULL: none.
typedef void (*BreakObserver)(const BaseThread* bt);
void SetBreakObserver(BreakObserver observer);

// --- Execution list ------------------------------------------------------------------------------
struct ExecutionEntry {
  GeListNode* node;
  LONG priority;  // type + priority, held to the LONG range
  LONG order;     // insertion order, breaks ties
};
// The entries in the order a pass runs them: ascending by priority, ties in insertion order.
std::vector<ExecutionEntry> ExecutionOrder(const PriorityList& list);

// --- Passes --------------------------------------------------------------------------------------
// Statistics of the last pass (BaseDocument::ExecutePasses) of a document.
struct EvalStats {
  LONG executed = 0;   // execution entries run
  LONG generated = 0;  // GetVirtualObjects calls
  LONG replaced = 0;   // generator and primitive caches replaced or freed
  LONG rebuilt = 0;    // objects whose deform cache was rebuilt
  LONG modified = 0;   // ModifyObject calls
  LONG failed = 0;     // ModifyObject calls that answered FALSE
  LONG lineForms = 0;  // spline line forms rebuilt
  Bool broken = FALSE;
};
// Zero statistics for a document that was never evaluated.
EvalStats LastEvalStats(const BaseDocument* doc);

}  // namespace hostctl
