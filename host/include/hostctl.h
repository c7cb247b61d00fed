// Controls of the stand-in host that only tests and the host program use: allocator fault
// injection and accounting, console and status capture. Plug-ins never call these.
#pragma once

#include <string>
#include <vector>

#include "c4d_types.h"

namespace hostctl {

// --- Allocator -------------------------------------------------------------------------------
// Allocation number n counts every host allocation (GeAlloc, GeAllocNoClear, gNew, memory pool
// chunks) from the last ResetAllocator, starting at 1.
void ResetAllocator();             // clears failure settings and the allocation number
void FailAllocation(LLONG n);      // only allocation n fails
void FailAllocationsFrom(LLONG n); // allocation n and every later one fail
void StopFailing();
LLONG AllocationCount();           // allocations attempted since ResetAllocator
LLONG FailedCount();               // allocations refused since ResetAllocator
LLONG OutstandingBlocks();         // blocks taken and not yet freed, over the whole run
LLONG OutstandingBytes();

// Runs body with allocation k failing, for k = 1, 2, ... until a run makes no failing attempt
// (the body then needed fewer than k allocations). Returns the number of runs.
template <class F> LLONG SweepAllocationFailures(F body, LLONG limit = 1000000) {
  LLONG k = 1;
  for (; k <= limit; ++k) {
    ResetAllocator();
    FailAllocation(k);
    body(k);
    bool hit = FailedCount() > 0;
    StopFailing();
    if (!hit) break;
  }
  ResetAllocator();
  return k;
}

// --- Console and status bar -----------------------------------------------------------------
std::vector<std::string> ConsoleLines();
std::string ConsoleText();   // all lines joined with '\n'
void ClearConsole();
// When set, console lines are also written to standard output (the host program does this).
void EchoConsole(bool on);

std::string StatusText();    // current status-bar text ("" after StatusClear)
std::vector<std::string> StatusHistory();  // every text set, in order
void ClearStatus();

}  // namespace hostctl
