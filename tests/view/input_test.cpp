// Scripted drags, the key table, host locks and the recorded thread calls.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "c4d.h"
#include "hostctl_view.h"

namespace {

// Each script step is (dx, dy, qualifier), and the reported position adds up from the press point.
// For example, x goes 100 + 5 = 105, then stays, then 105 - 2 = 103, while y goes 50 + 3 = 53. A
// step of zero still counts as CONTINUE.
TEST(DragScript, ReplaysStepsRestStepsAndQualifiers) {
  EditorWindow win;
  hostctl::SetDragScript(&win, hostctl::DragScript({{5, 0, 0}, {0, 0, 0}, {-2, 3, QUALIFIER_SHIFT}}, false));
  win.MouseDragStart(KEY_MLEFT, 100, 50, 3);
  struct Expect { Real dx, dy; LONG q; Real x, y; };
  const Expect expected[] = {{5, 0, 0, 105, 50}, {0, 0, 0, 105, 50}, {-2, 3, 1, 103, 53}};
  for (const Expect& e : expected) {
    Real dx = -1, dy = -1;
    BaseContainer ch;
    ASSERT_EQ(win.MouseDrag(&dx, &dy, &ch), MOUSEDRAG_CONTINUE);
    EXPECT_EQ(dx, e.dx);
    EXPECT_EQ(dy, e.dy);
    EXPECT_EQ(ch.GetLong(BFM_INPUT_QUALIFIER), e.q);
    EXPECT_EQ(ch.GetLong(BFM_INPUT_CHANNEL), KEY_MLEFT);
    EXPECT_EQ(ch.GetReal(BFM_INPUT_X), e.x);
    EXPECT_EQ(ch.GetReal(BFM_INPUT_Y), e.y);
  }
  // Once the steps run out, MouseDrag reports FINISHED with a zero delta. The start flags are kept
  // per window.
  Real dx = -1, dy = -1;
  EXPECT_EQ(win.MouseDrag(&dx, &dy, nullptr), MOUSEDRAG_FINISHED);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(win.MouseDragEnd(), MOUSEDRAG_FINISHED);
  ASSERT_EQ(hostctl::DragStarts(&win).size(), 1u);
  EXPECT_EQ(hostctl::DragStarts(&win)[0].flags, 3);
}

// MouseDragEnd returns 0 before any drag. With escape set, the drag reports ESCAPE after its last
// step, and keeps reporting it until a new script and MouseDragStart reset it.
TEST(DragScript, EscapeIsReportedTheSameEveryTime) {
  EditorWindow win;
  EXPECT_EQ(win.MouseDragEnd(), 0);  // no drag yet
  hostctl::SetDragScript(&win, hostctl::DragScript({{1, 1, 0}}, true));
  win.MouseDragStart(1, 0, 0, 1);
  EXPECT_EQ(win.MouseDrag(nullptr, nullptr, nullptr), MOUSEDRAG_CONTINUE);
  EXPECT_EQ(win.MouseDrag(nullptr, nullptr, nullptr), MOUSEDRAG_ESCAPE);
  EXPECT_EQ(win.MouseDrag(nullptr, nullptr, nullptr), MOUSEDRAG_ESCAPE);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(win.MouseDragEnd(), MOUSEDRAG_ESCAPE);
  // A new drag starts clean.
  hostctl::SetDragScript(&win, hostctl::DragScript({}, false));
  win.MouseDragStart(1, 0, 0, 1);
  EXPECT_EQ(win.MouseDrag(nullptr, nullptr, nullptr), MOUSEDRAG_FINISHED);
  EXPECT_EQ(win.MouseDragEnd(), MOUSEDRAG_FINISHED);
}

// The script asked for Escape, but the drag ended after one of its two steps, so it is reported as
// a normal release.
TEST(DragScript, EndingEarlyCountsAsReleased) {
  EditorWindow win;
  hostctl::SetDragScript(&win, hostctl::DragScript({{1, 0, 0}, {1, 0, 0}}, true));
  win.MouseDragStart(1, 0, 0, 1);
  win.MouseDrag(nullptr, nullptr, nullptr);
  EXPECT_EQ(win.MouseDragEnd(), MOUSEDRAG_FINISHED);
  EXPECT_EQ(hostctl::DragStepsTaken(&win), 1);
}

// The key table and qualifier are shared by all tests, so it is cleared before use and again
// afterwards. A device that is not in the table makes GetInputState return false.
TEST(InputState, ReadsTheScriptedKeyTable) {
  hostctl::ClearInputState();
  BaseContainer res;
  ASSERT_TRUE(GetInputState(BFM_INPUT_KEYBOARD, KEY_SHIFT_STATE, res));
  EXPECT_EQ(res.GetLong(BFM_INPUT_VALUE), 0);
  hostctl::SetKeyState(BFM_INPUT_KEYBOARD, KEY_SHIFT_STATE, true);
  hostctl::SetQualifier(QUALIFIER_SHIFT);
  ASSERT_TRUE(GetInputState(BFM_INPUT_KEYBOARD, KEY_SHIFT_STATE, res));
  EXPECT_EQ(res.GetLong(BFM_INPUT_VALUE), 1);
  EXPECT_EQ(res.GetLong(BFM_INPUT_QUALIFIER), QUALIFIER_SHIFT);
  EXPECT_FALSE(GetInputState(ORVEL_FOURCC('j', 'o', 'y', 's'), 1, res));
  hostctl::ClearInputState();
}

TEST(InputMessages, CarryTheHostIds) {
  BaseContainer m = hostctl::MakeMouseInput(12.5f, 7, BFM_INPUT_MOUSELEFT, QUALIFIER_CTRL);
  EXPECT_EQ(BFM_INPUT_X, 0x69707678);
  EXPECT_EQ(BFM_INPUT_DEVICE, 0x69706476);
  EXPECT_EQ(m.GetReal(0x69707678), 12.5f);
  EXPECT_EQ(m.GetLong(0x69706361), 1);
  EXPECT_EQ(m.GetLong(0x69707161), QUALIFIER_CTRL);
  // The keyboard channel holds the character code, so '3' reads back as 51.
  BaseContainer k = hostctl::MakeKeyboardInput('3', QUALIFIER_ALT);
  EXPECT_EQ(k.GetLong(BFM_INPUT_DEVICE), 0x6b657962);
  EXPECT_EQ(k.GetLong(BFM_INPUT_CHANNEL), 51);
}

// The fixture puts in a handler that counts lock faults and restores the previous handler in
// TearDown. The counter is atomic because a second thread takes the lock in one of the tests.
class HostLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = hostctl::SetLockFaultHandler([this](const std::string&) { ++faults; });
  }
  void TearDown() override { hostctl::SetLockFaultHandler(previous); }
  std::atomic<int> faults{0};
  std::function<void(const std::string&)> previous;
};

// A lock word is 0 when free and 1 when held. Taking a held lock again on the same thread returns
// false and counts a fault rather than blocking. Unlocking a free lock also counts a fault, and a
// null lock is refused.
TEST_F(HostLocks, RetakingAHeldLockIsAFaultNotADeadlock) {
  LONG lock = 0;
  ASSERT_TRUE(HostLock(&lock));
  EXPECT_EQ(lock, 1);
  EXPECT_FALSE(HostLock(&lock));
  EXPECT_EQ(faults, 1);
  HostUnlock(&lock);
  EXPECT_EQ(lock, 0);
  HostUnlock(&lock);  // not held any more
  EXPECT_EQ(faults, 2);
  EXPECT_FALSE(HostLock(nullptr));
}

TEST_F(HostLocks, AnotherThreadWaitsForTheLock) {
  LONG lock = 0;
  std::atomic<bool> taken{false};
  ASSERT_TRUE(HostLock(&lock));
  std::thread t([&] {
    HostLock(&lock);
    taken = true;
    HostUnlock(&lock);
  });
  // The 20 ms pause gives the thread time to reach HostLock. Because it is blocked there, taken
  // stays false until the main thread unlocks.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(taken);
  HostUnlock(&lock);
  t.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(faults, 0);
}

TEST(ThreadLog, RecordsTheCalls) {
  // The thread log is shared by all tests, so it is cleared first to make the counts exact.
  hostctl::ClearThreadLog();
  StopAllThreads();
  GeSleep(50);
  GeSyncMessage(0x65646d76);
  EXPECT_EQ(hostctl::StopAllThreadsCount(), 1);
  EXPECT_EQ(hostctl::SleepLog(), std::vector<LONG>{50});
  ASSERT_EQ(hostctl::SyncMessages().size(), 1u);
  EXPECT_EQ(hostctl::SyncMessages()[0].id, 0x65646d76);
}

}  // namespace
