#include "mysuperluhooks.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "c4d_memory.h"
#include "hostctl.h"

namespace orvel_solver {

thread_local SolveGuard tGuard;

}  // namespace orvel_solver

using orvel_solver::SolveGuard;
using orvel_solver::TakenBlock;
using orvel_solver::tGuard;

ORVEL_SUPERLU_HOOK void superlu_abort_and_exit(char* msg);

namespace {

// SuperLU checks its allocations and either reports a failure through info, retrying with less
// memory first where it can, or calls the abort routine. sgssv alone uses one block unchecked
// (the header of the transposed view of a row-compressed matrix): a failed allocation from there
// must abandon the solve instead of returning NULL.
bool CallerUsesBlockUnchecked(void* returnAddress) {
  Dl_info where;
  return dladdr(returnAddress, &where) && where.dli_sname && std::strcmp(where.dli_sname, "sgssv") == 0;
}

}  // namespace

ORVEL_SUPERLU_HOOK void* superlu_malloc(size_t size) {
  TakenBlock* h = size <= size_t(PTRDIFF_MAX) - sizeof(TakenBlock)
                      ? static_cast<TakenBlock*>(GeAlloc(VLONG(size + sizeof(TakenBlock))))
                      : nullptr;
  SolveGuard& g = tGuard;
  if (!h) {
    if (g.running && CallerUsesBlockUnchecked(__builtin_return_address(0))) {
      char text[96];
      std::snprintf(text, sizeof text, "SUPERLU_MALLOC fails for %zu bytes in sgssv\n", size);
      superlu_abort_and_exit(text);
    }
    return nullptr;
  }
  if (g.running) {
    h->next = g.taken;
    h->link = &g.taken;
    if (g.taken) g.taken->link = &h->next;
    g.taken = h;
  } else {
    h->next = nullptr;
    h->link = nullptr;
  }
  return h + 1;
}

ORVEL_SUPERLU_HOOK void superlu_free(void* p) {
  if (!p) return;
  TakenBlock* h = static_cast<TakenBlock*>(p) - 1;
  if (h->link) {
    *h->link = h->next;
    if (h->next) h->next->link = h->link;
  }
  void* block = h;
  _GeFree(&block);
}

// SuperLU calls this when it cannot go on. Ending the host's process is not an option: the message
// goes to standard error and the running solve on this thread is abandoned through its recovery
// point (SuperLU would otherwise go on and use the block it failed to get). Once the host's memory
// cap has refused a block, the run reports running out in its own words, so the message would
// only repeat it in SuperLU's.
ORVEL_SUPERLU_HOOK void superlu_abort_and_exit(char* msg) {
  if (hostctl::CapRefusals() == 0) std::fputs(msg, stderr);
  SolveGuard& g = tGuard;
  if (g.running) {
    g.running = 0;
    std::longjmp(g.recover, 1);
  }
}

// SuperLU times its phases into statistics nobody reads; skip the clock.
ORVEL_SUPERLU_HOOK double SuperLU_timer_() { return 0.0; }
