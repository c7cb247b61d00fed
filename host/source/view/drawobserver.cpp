// The observer of finished view passes (hostctl::SetDrawObserver).
#include <mutex>

#include "view_internal.h"

namespace {

struct ObserverSlot {
  std::mutex m;  // DrawViews may run on a drawing thread of its own
  hostctl::DrawObserver fn;
};

ObserverSlot& Slot() {
  static ObserverSlot s;
  return s;
}

}  // namespace

namespace viewint {

hostctl::DrawObserver CurrentDrawObserver() {
  std::lock_guard<std::mutex> g(Slot().m);
  return Slot().fn;
}

}  // namespace viewint

namespace hostctl {

DrawObserver SetDrawObserver(DrawObserver fn) {
  std::lock_guard<std::mutex> g(Slot().m);
  DrawObserver old = std::move(Slot().fn);
  Slot().fn = std::move(fn);
  return old;
}

}  // namespace hostctl
