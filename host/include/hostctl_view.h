// Test controls of the stand-in host's views, input and threads. Plug-ins never call these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "c4d_container.h"
#include "c4d_types.h"
#include "c4d_vector.h"
#include "c4d_view_input.h"

class BaseDocument;
class BaseDraw;
class BaseObject;

namespace hostctl {

// --- Keyboard and mouse state for GetInputState ---------------------------------------------
void SetKeyState(LONG device, LONG channel, bool held);
void SetQualifier(LONG qualifier);
void ClearInputState();

// --- Locks ------------------------------------------------------------------------------------
// Called with a description whenever a thread takes a host lock it holds, or releases one it
// does not hold. The test main installs a handler that fails the running test; NULL leaves only
// the console line. Returns the handler set before.
std::function<void(const std::string&)> SetLockFaultHandler(std::function<void(const std::string&)> handler);
LONG LockFaultCount();

// --- Recorded thread and event calls ------------------------------------------------------------
struct SyncMessage {
  LONG id, dest;
  VULONG p1, p2;
};
LONG StopAllThreadsCount();
std::vector<LONG> SleepLog();
std::vector<SyncMessage> SyncMessages();
void ClearThreadLog();

// --- Snapping (DetectSnapping) -------------------------------------------------------------------
// Switches snapping on or off for every document, with the world points it snaps to and the
// radius in pixels.
void SetSnapping(bool enabled, const std::vector<Vector>& targets, Real radius = 10.0f);
struct SnapInitRecord {
  BaseDocument* doc;
  BaseDraw* bd;
  BaseObject* op;
  Vector start;
  LONG ints[4];
};
std::vector<SnapInitRecord> SnapInits();
void ClearSnapping();  // off, no targets, radius 10, log cleared

// --- Popup menus --------------------------------------------------------------------------------
// The answers of the next ShowPopupMenu calls, in order; with none left a menu is cancelled (0).
void QueuePopupChoice(LONG id);
struct PopupRecord {
  LONG x, y, flags;
  BaseContainer menu;
};
std::vector<PopupRecord> PopupsShown();
void ClearPopups();  // forgets queued choices and shown menus

}  // namespace hostctl
