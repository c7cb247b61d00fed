// SuperLU's hooks and the per-thread solve state they share with the wrapper. The hooks live in
// the small shared library orvel_superluhooks, which every user of orvel_solver links ahead of
// SuperLU: SuperLU's calls to superlu_malloc, superlu_free, superlu_abort_and_exit and
// SuperLU_timer_ go through its procedure linkage table and bind to the first definition in the
// loading module's lookup scope, which is then this library's and never one a plug-in module
// exports. One copy per process, so every module's solves share one state per thread.
#pragma once

#include <csetjmp>

#define ORVEL_SUPERLU_HOOK extern "C" __attribute__((visibility("default")))

namespace orvel_solver {

// Header in front of every block SuperLU takes, linking it into the list of the solve that runs
// on this thread, so a solve that SuperLU abandons can give back everything it took.
struct alignas(16) TakenBlock {
  TakenBlock* next;
  TakenBlock** link;  // the pointer that points at this block; NULL when no solve tracks it
};

// The running solve of one thread: its recovery point and the blocks SuperLU holds for it. Plain
// data, so the thread-local needs no construction.
struct SolveGuard {
  jmp_buf recover;
  int running;
  TakenBlock* taken;
};

// While running is set, a failed allocation that SuperLU cannot go on from and the abort routine
// jump back to recover; blocks taken meanwhile are listed in taken.
extern __attribute__((visibility("default"))) thread_local SolveGuard tGuard;

}  // namespace orvel_solver
