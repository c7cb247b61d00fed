// Host locks and the recorded thread and event calls.
#include "c4d_view_threads.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "c4d_console.h"
#include "hostctl_view.h"

namespace {

// Which thread holds each lock, keyed by the lock's address; cv wakes threads waiting for any lock
// to be freed.
struct LockTable {
  std::mutex m;
  std::condition_variable cv;
  std::map<const LONG*, std::thread::id> owners;
  std::function<void(const std::string&)> handler;
  LONG faults = 0;
};

LockTable& Locks() {
  static LockTable t;
  return t;
}

struct ThreadLog {
  std::mutex m;
  LONG stops = 0;
  std::vector<LONG> sleeps;
  std::vector<hostctl::SyncMessage> syncs;
};

ThreadLog& Log() {
  static ThreadLog l;
  return l;
}

// Reports outside the table's mutex, so a handler may itself use the host.
void ReportFault(const std::string& what) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard<std::mutex> g(Locks().m);
    // Counted before the handler runs, so a handler that reads LockFaultCount sees this fault.
    ++Locks().faults;
    handler = Locks().handler;
  }
  GePrint(String("HostLock: ") + String(what));
  if (handler) handler(what);
}

}  // namespace

// Blocks until no thread owns lock, then takes it and sets *lock to 1. If the owning thread takes
// the lock again, that is reported as a fault and returns FALSE, instead of the thread waiting on
// itself forever.
Bool HostLock(LONG* lock) {
  if (!lock) return FALSE;
  LockTable& t = Locks();
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock<std::mutex> g(t.m);
  auto it = t.owners.find(lock);
  if (it != t.owners.end() && it->second == self) {
    // Released before ReportFault, which locks the same mutex.
    g.unlock();
    ReportFault("a thread took a lock it already holds");
    return FALSE;
  }
  // The predicate is rechecked after each wake-up, because notify_all wakes the waiters on every
  // lock.
  t.cv.wait(g, [&] { return t.owners.find(lock) == t.owners.end(); });
  t.owners[lock] = self;
  *lock = 1;
  return TRUE;
}

// Only the owning thread may release a lock; any other release is a fault and changes nothing.
void HostUnlock(LONG* lock) {
  if (!lock) return;
  LockTable& t = Locks();
  std::unique_lock<std::mutex> g(t.m);
  auto it = t.owners.find(lock);
  if (it == t.owners.end() || it->second != std::this_thread::get_id()) {
    g.unlock();
    ReportFault("a thread released a lock it does not hold");
    return;
  }
  t.owners.erase(it);
  *lock = 0;
  g.unlock();
  // Notifies after unlocking so the woken threads can take the mutex at once; notify_all is used
  // because one cv serves all locks.
  t.cv.notify_all();
}

// Stops, sleeps and sync messages are only counted or logged, not carried out.
void StopAllThreads() {
  std::lock_guard<std::mutex> g(Log().m);
  ++Log().stops;
}

void GeSleep(LONG milliseconds) {
  std::lock_guard<std::mutex> g(Log().m);
  Log().sleeps.push_back(milliseconds);
}

// Always reports success.
Bool GeSyncMessage(LONG messageid, LONG destid, VULONG p1, VULONG p2) {
  std::lock_guard<std::mutex> g(Log().m);
  Log().syncs.push_back({messageid, destid, p1, p2});
  return TRUE;
}

namespace hostctl {

// Installs handler and, by the swap, returns the previous handler.
std::function<void(const std::string&)> SetLockFaultHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard<std::mutex> g(Locks().m);
  std::swap(Locks().handler, handler);
  return handler;
}

LONG LockFaultCount() {
  std::lock_guard<std::mutex> g(Locks().m);
  return Locks().faults;
}

LONG StopAllThreadsCount() {
  std::lock_guard<std::mutex> g(Log().m);
  return Log().stops;
}
std::vector<LONG> SleepLog() {
  std::lock_guard<std::mutex> g(Log().m);
  return Log().sleeps;
}
std::vector<SyncMessage> SyncMessages() {
  std::lock_guard<std::mutex> g(Log().m);
  return Log().syncs;
}
// The fault count is not reset here.
void ClearThreadLog() {
  std::lock_guard<std::mutex> g(Log().m);
  ThreadLog& l = Log();
  l.stops = 0;
  l.sleeps.clear();
  l.syncs.clear();
}

}  // namespace hostctl
