// Threads as the stand-in host offers them to plug-ins. The host runs no background
// threads of its own; these calls are recorded so tests can check that a plug-in made them
// (hostctl_view.h).
#pragma once

#include "c4d_types.h"

// Takes the host lock on the word *lock, waiting while another thread holds it. A thread that
// takes a lock it already holds is a fault: the host reports it (console line "HostLock: ...",
// the fault handler of hostctl_view.h, which fails the running test) and returns FALSE without
// waiting. NULL returns FALSE. While held the word reads 1, else 0.
Bool HostLock(LONG* lock);
// Releases a lock the calling thread holds; releasing a lock it does not hold is a fault.
void HostUnlock(LONG* lock);

// Stops the host's editor and render threads (none run in the stand-in); counted.
void StopAllThreads();
// Recorded, returns at once: the stand-in's scripted input never needs time to pass.
void GeSleep(LONG milliseconds);
// A message to the host's windows; recorded; returns TRUE.
Bool GeSyncMessage(LONG messageid, LONG destid = 0, VULONG p1 = 0, VULONG p2 = 0);
