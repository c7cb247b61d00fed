/*
 * Holds the process-wide stop flag and the stage observer. hostctl sets or clears the stop and
 * installs the observer. Host code polls hoststop::Requested and reports stages through
 * hoststop::Reach, which calls the observer when one is installed.
 */
#include "stop_internal.h"

#include <atomic>

#include "hostctl.h"

namespace {

// Lock-free atomics only: RequestStop is called from signal handlers.
std::atomic<bool> gStop{false};
std::atomic<void (*)(const char*)> gObserver{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the stop");

}  // namespace

namespace hoststop {

bool Requested() { return gStop.load(std::memory_order_relaxed); }

void Reach(const char* stage) {
  if (void (*fn)(const char*) = gObserver.load(std::memory_order_acquire)) fn(stage);
}

}  // namespace hoststop

namespace hostctl {

void RequestStop() { gStop.store(true); }
void ClearStop() { gStop.store(false); }
Bool StopRequested() { return gStop.load() ? TRUE : FALSE; }
void SetStageObserver(void (*fn)(const char* stage)) { gObserver.store(fn, std::memory_order_release); }

}  // namespace hostctl
