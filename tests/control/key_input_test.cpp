// Key input on the virtual platform: the caller's sequences as they arrive
// on the line, the order of the two buffers, the sysop's function and hot
// keys, pause keys, FlushKeys, GetKeyFrom and the door before it is started.
#include "lifecycle/door.h"
#include "control/key_input.h"

#include <gtest/gtest.h>

#include <string>

#include "control/caller_key_translation.h"
#include "control/control_fixture.h"
#include "control/wait_deadlines.h"
#include "term/caller_line.h"
#include "term/door_device.h"

namespace control_test {
namespace {

using namespace std::string_literals;

class KeyInputTest : public ControlTest {
 protected:
  // Polls until the caller's line has nothing left to give, then lets the
  // time of an unfinished sequence pass, as the door's wait would.
  void PollLineEmpty() {
    for (int i = 0; i < 20 && vs.link.InputWaiting() > 0; ++i) PollKeys(door);
    vs.clock.AdvanceMilliseconds(100);
    PollKeys(door);
  }
  std::string Remote() const { return door.keys.remoteKeys.str(); }
  std::string Local() const { return door.keys.localKeys.str(); }

  using ControlTest::ControlTest;
};

// The line as the caller's terminal delivers it, through whole polls.
struct ArrivalCase {
  const char* name;
  std::string sent;
  std::string remoteKeys;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class CallerArrivalTest : public KeyInputTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(CallerArrivalTest, TranslatedIntoTheCallersBuffer) {
  vs.link.QueueInput(GetParam().sent);
  PollLineEmpty();
  EXPECT_EQ(Remote(), GetParam().remoteKeys);
  EXPECT_TRUE(Local().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Line, CallerArrivalTest,
    ::testing::Values(ArrivalCase{"UpLikeTheLocalKey", "\x1b[A", Ext(72)},
                      // A complete sequence for no key of the door is typed nowhere.
                      ArrivalCase{"UnknownFinalTakenWhole", "\x1b[Z", ""},
                      ArrivalCase{"XtermDeleteLikeTheLocalKey", "\x1b[3~", Ext(83)},
                      ArrivalCase{"Ss3HomeSplitNowhere", "a\x1bOHb", "a"s + Ext(71) + "b"},
                      ArrivalCase{"EscThenLetter", "\x1bx", "\x1bx"},
                      ArrivalCase{"NulPair", "\0\x48"s, Ext(72)},
                      ArrivalCase{"ControlKeys", "\x01\x03\x7f", Ext(115) + Ext(81) + Ext(83)},
                      ArrivalCase{"PlainText", "yes\r", "yes\r"},
                      ArrivalCase{"LoneEscThenKey", "\x1b", "\x1b"}),
    [](const ::testing::TestParamInfo<ArrivalCase>& rowInfo) { return rowInfo.param.name; });

// One byte (or one whole sequence) from the caller per poll.
TEST_F(KeyInputTest, OneCallerKeyPerPoll) {
  vs.link.QueueInput("ab\x1b[Cc");
  EXPECT_TRUE(PollKeys(door));
  EXPECT_EQ(Remote(), "a");
  PollKeys(door);
  PollKeys(door);
  EXPECT_EQ(Remote(), "ab" + Ext(77));
  EXPECT_EQ(vs.link.InputWaiting(), 1u);
}

// A lone ESC stands alone once 100 ms have passed without a next byte; the
// poll that finds it unfinished returns, and the door's wait is told when
// it falls due.
TEST_F(KeyInputTest, LoneEscArrivesAfterAHundredMilliseconds) {
  vs.link.QueueInput("\x1b");
  EXPECT_FALSE(PollKeys(door));
  const NextDeadline due = FirstDeadline(door);
  EXPECT_EQ(due.kind, Deadline::CallerSequence);
  EXPECT_EQ(due.in, std::chrono::milliseconds(100));
  vs.clock.AdvanceMilliseconds(99);
  EXPECT_FALSE(PollKeys(door));
  vs.clock.AdvanceMilliseconds(1);
  EXPECT_TRUE(PollKeys(door));
  EXPECT_EQ(Remote(), "\x1b");
  EXPECT_EQ(vs.clock.delayCalls(), 0u) << "nothing sleeps inside the poll";
}

// ESC, then "[" 30 ms later, then "A" minutes later: the wait after ESC "["
// has no limit of its own.
TEST_F(KeyInputTest, SplitArrivalIsOneKey) {
  vs.link.QueueInput("\x1b");
  PollKeys(door);
  vs.clock.AdvanceMilliseconds(30);
  vs.link.QueueInput("[");
  PollKeys(door);
  EXPECT_FALSE(door.keys.callerSequenceDue.has_value()) << "no deadline after ESC [";
  for (int i = 0; i < 500; ++i) {
    vs.clock.AdvanceTicks(1);
    EXPECT_FALSE(PollKeys(door));
  }
  vs.link.QueueInput("A");
  EXPECT_TRUE(PollKeys(door));
  EXPECT_EQ(Remote(), Ext(72));
}

// A byte that comes 90 ms after an ESC still belongs to it.
TEST_F(KeyInputTest, EscFollowedLateWithinTheWaitIsNotAlone) {
  vs.link.QueueInput("\x1b");
  PollKeys(door);
  vs.clock.AdvanceMilliseconds(90);
  PollKeys(door);
  vs.link.QueueInput("x");
  PollKeys(door);
  EXPECT_EQ(Remote(), "\x1bx");
}

// The polls that follow an unfinished ESC "[" run the watch as any poll
// does, so a carrier lost meanwhile ends the door.
TEST_F(KeyInputTest, CarrierLostWhileWaitingForTheFinalByte) {
  int polls = 0;
  vs.link.SetPollHook([&] {
    if (++polls == 50) vs.link.SetCarrier(false);
  });
  vs.link.QueueInput("\x1b[");
  EXPECT_EQ(EndsWith([&] { GetKey(door); }), 0);
  EXPECT_TRUE(Logged("Carrier lost."));
  EXPECT_TRUE(Remote().empty());
}

// While the final byte is awaited the door sleeps in time slices like any
// key wait, with no deadline of the sequence's own.
TEST_F(KeyInputTest, WaitForTheFinalByteGivesAwayTimeSlices) {
  vs.link.SetPollHook([&] {
    if (vs.multitasker.calls() == 40 && vs.link.InputWaiting() == 0) vs.link.QueueInput("B");
  });
  vs.link.QueueInput("\x1b[");
  EXPECT_EQ(GetKey(door), 0);
  EXPECT_EQ(GetKey(door), 80);
  EXPECT_EQ(vs.multitasker.calls(), 40u);
  EXPECT_GT(vs.multitasker.lastLongest(), std::chrono::seconds(50)) << "asleep until the caller's next minute";
}

// The sysop's keys are read while a caller's sequence is unfinished.
TEST_F(KeyInputTest, LocalKeysArriveWhileTheFinalByteIsAwaited) {
  vs.link.QueueInput("\x1b[");
  PollKeys(door);
  vs.console.QueueKeys("zy");
  EXPECT_EQ(GetKey(door), 'z');
  EXPECT_EQ(GetKey(door), 'y');
  vs.link.QueueInput("B");
  EXPECT_EQ(GetKey(door), 0);
  EXPECT_EQ(GetKey(door), 80);
}

// A caller (or line noise) that sends ESC "[" and nothing more is an idle
// caller: warned at three minutes and disconnected at four.
TEST_F(KeyInputTest, UnfinishedSequenceEndsForInactivity) {
  door.keys.inactivityHook = DefaultInactivityHook;
  PollKeys(door);  // the first watch only notes the tick count
  vs.link.QueueInput("\x1b[");
  EXPECT_EQ(EndsWith([&] { GetKey(door); }), 0);
  EXPECT_EQ(door.keys.idleTicks, 4 * 1093);
  EXPECT_TRUE(Logged("Keyboard inactivity timeout. User disconnected."));
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::timeLimit), 56) << "four minutes used, not the whole hour";
}

TEST_F(KeyInputTest, NulWithNothingBehindItIsDropped) {
  vs.link.QueueInput("\0"s);
  EXPECT_FALSE(PollKeys(door));
  EXPECT_TRUE(Remote().empty());
  EXPECT_EQ(vs.clock.delayCalls(), 0u) << "the NUL wait does not pause";
  // The next byte is a key of its own, not the NUL's code.
  vs.link.QueueInput("q");
  PollKeys(door);
  EXPECT_EQ(Remote(), "q");
}

// A poll nested in a poll (here a time-left warning that polls input, as the
// output device does) goes on with the same unfinished sequence: the key
// comes out whole, once.
TEST_F(KeyInputTest, NestedPollFinishesTheSameSequence) {
  door.watch.timeLeftHook = [](DoorControl& d, std::uint16_t) { PollKeys(d); };
  vs.link.QueueInput("\x1b[");
  PollKeys(door);
  vs.link.QueueInput("D");
  door.watch.minuteTicks = 1092;  // a minute is used at the next watch
  PollKeys(door);
  EXPECT_EQ(Remote(), Ext(75));
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::timeLimit), 59);
}

TEST_F(KeyInputTest, LocalKeysGoFirst) {
  vs.link.QueueInput("r");
  vs.console.QueueKeys("l");
  EXPECT_TRUE(PollKeys(door));
  EXPECT_EQ(GetKey(door), 'l');
  EXPECT_TRUE(door.keys.lastKeyLocal);
  EXPECT_EQ(GetKey(door), 'r');
  EXPECT_FALSE(door.keys.lastKeyLocal);
}

// Once the caller's NUL is out, its code byte follows even when a local key
// has arrived in between.
TEST_F(KeyInputTest, CallersPairIsNeverSplit) {
  vs.link.QueueInput("\x1b[A");
  EXPECT_EQ(GetKey(door), 0);
  EXPECT_TRUE(door.keys.remotePairPending);
  vs.console.QueueKeys("l");
  EXPECT_EQ(GetKey(door), 72);
  EXPECT_FALSE(door.keys.remotePairPending);
  EXPECT_EQ(GetKey(door), 'l');
}

// A local extended key goes out as a pair too, as the console gives it.
TEST_F(KeyInputTest, LocalExtendedKeyComesOutAsNulAndCode) {
  door.keys.hotKeysEnabled = false;
  vs.console.QueueKeys("\0P"s);
  EXPECT_EQ(GetKey(door), 0);
  EXPECT_EQ(GetKey(door), 80);
  EXPECT_TRUE(door.keys.lastKeyLocal);
}

// A buffer at 250 characters is not read from; the key waits at its source.
TEST_F(KeyInputTest, FullBuffersLeaveKeysAtTheirSource) {
  door.keys.localKeys = Text(std::string(250, 'l'));
  door.keys.remoteKeys = Text(std::string(250, 'r'));
  vs.console.QueueKeys("x");
  vs.link.QueueInput("y");
  PollKeys(door);
  EXPECT_EQ(door.keys.localKeys.length(), 250u);
  EXPECT_EQ(door.keys.remoteKeys.length(), 250u);
  EXPECT_EQ(vs.link.InputWaiting(), 1u);
  EXPECT_TRUE(vs.console.KeyPressed());
  // At 249 a whole translated sequence still fits.
  door.keys.remoteKeys.truncate(249);
  PollKeys(door);
  EXPECT_EQ(door.keys.remoteKeys.length(), 250u);
  // ESC "[" and a control character: three keys from one sequence.
  vs.link.QueueInput("\x1b[\x01");
  door.keys.remoteKeys.truncate(249);
  PollKeys(door);
  PollKeys(door);
  EXPECT_EQ(door.keys.remoteKeys.length(), 252u);
}

class LocalCallKeyInputTest : public KeyInputTest {
 protected:
  LocalCallKeyInputTest() : KeyInputTest(RemoteCall().LocalCall()) {}
};

// In local mode the line is never asked for a byte.
TEST_F(LocalCallKeyInputTest, LocalModeReadsNoCallerBytes) {
  vs.link.QueueInput("r");
  EXPECT_FALSE(PollKeys(door));
  EXPECT_EQ(vs.link.InputWaiting(), 1u);
  EXPECT_EQ(vs.link.ReceiveCalls(), 0);
}

// Function keys, by whether the status line is frozen: none is buffered;
// a page is asked for (forced) only while it is not frozen.
struct FunctionKeyCase {
  std::uint8_t code;
  bool frozen;
  int pageAsked;  // 0: none
};
void PrintTo(const FunctionKeyCase& c, std::ostream* os) { *os << "key " << int(c.code) << (c.frozen ? " frozen" : ""); }

class FunctionKeyTest : public KeyInputTest, public ::testing::WithParamInterface<FunctionKeyCase> {};

TEST_P(FunctionKeyTest, SwitchesThePageAndIsNotBuffered) {
  door.watch.statusFrozen = GetParam().frozen;
  vs.console.QueueKeys(Ext(GetParam().code));
  EXPECT_FALSE(PollKeys(door));
  EXPECT_TRUE(Local().empty());
  if (GetParam().pageAsked == 0) {
    EXPECT_TRUE(PagesAsked().empty());
  } else {
    EXPECT_EQ(PagesAsked(), std::vector<int>{GetParam().pageAsked});
  }
}

std::vector<FunctionKeyCase> FunctionKeyCases() {
  std::vector<FunctionKeyCase> cases;
  for (std::uint8_t code = 59; code <= 68; ++code) {
    cases.push_back({code, false, code - 48});
    cases.push_back({code, true, 0});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(F1ToF10, FunctionKeyTest, ::testing::ValuesIn(FunctionKeyCases()),
                         [](const ::testing::TestParamInfo<FunctionKeyCase>& rowInfo) {
                           return "F" + std::to_string(rowInfo.param.code - 58) +
                                  (rowInfo.param.frozen ? "Frozen" : "Live");
                         });

// What a hook saw of the door while it ran.
struct HookSeen {
  int runs = 0;
  bool hotKeysEnabled = true;
  bool anyKeyStopped = false;  // a key no stop key took as one
  std::string keysRead;
};
HookSeen seen;

void RecordingHook(DoorControl& door) {
  ++seen.runs;
  seen.hotKeysEnabled = door.keys.hotKeysEnabled;
}

// The caller's line of the test's door, on which StopKeysHook types.
VirtualLink* hookLine = nullptr;

// Types an x, which with no stop keys set counts as one and with stop keys
// "Ss" does not, and reads it again.
void StopKeysHook(DoorControl& door) {
  RecordingHook(door);
  hookLine->QueueInput("x");
  seen.anyKeyStopped = StopKeyPressed(door);
  GetKey(door);
}

// Reads two keys of its own: another hot key pressed meanwhile arrives as a
// plain extended key.
void ReadingHook(DoorControl& door) {
  ++seen.runs;
  seen.keysRead += static_cast<char>(GetKey(door));
  seen.keysRead += static_cast<char>(GetKey(door));
}

class HotKeyTest : public KeyInputTest {
 protected:
  HotKeyTest() { seen = HookSeen{}; }
  static constexpr std::uint8_t kAltJ = 36;
};

TEST_F(HotKeyTest, HookRunsWithHotKeysOffAndStopKeysSetAside) {
  door.keys.keyHooks[kAltJ] = StopKeysHook;
  hookLine = &vs.link;
  SetStopKeys(door, "Ss");
  vs.console.QueueKeys(Ext(kAltJ));
  EXPECT_FALSE(PollKeys(door));
  EXPECT_EQ(seen.runs, 1);
  EXPECT_FALSE(seen.hotKeysEnabled);
  EXPECT_TRUE(seen.anyKeyStopped) << "the stop keys were set aside";
  EXPECT_TRUE(door.keys.hotKeysEnabled);
  // The stop keys are back: an x is no stop key, an S is.
  vs.link.QueueInput("x");
  EXPECT_FALSE(StopKeyPressed(door));
  vs.link.QueueInput("S");
  EXPECT_TRUE(StopKeyPressed(door));
  EXPECT_TRUE(Local().empty());
  EXPECT_TRUE(PagesAsked().empty());
}

TEST_F(HotKeyTest, WithHotKeysOffTheKeysReachTheApplication) {
  door.keys.keyHooks[kAltJ] = RecordingHook;
  door.keys.keyHooks[72] = RecordingHook;
  door.keys.hotKeysEnabled = false;
  vs.console.QueueKeys(Ext(kAltJ) + Ext(72));
  PollKeys(door);
  PollKeys(door);
  EXPECT_EQ(seen.runs, 0);
  EXPECT_EQ(Local(), Ext(kAltJ) + Ext(72));
}

TEST_F(HotKeyTest, KeyWithoutHookOrBeyondTheTableIsBuffered) {
  door.keys.keyHooks[kAltJ] = kNoHook;  // the kit's shell key taken off
  vs.console.QueueKeys(Ext(kAltJ) + Ext(200));
  PollKeys(door);
  PollKeys(door);
  EXPECT_EQ(Local(), Ext(kAltJ) + Ext(200));
}

TEST_F(HotKeyTest, HookReadingKeysGetsFurtherHotKeysAsPlainKeys) {
  door.keys.keyHooks[kAltJ] = ReadingHook;
  vs.console.QueueKeys(Ext(kAltJ) + Ext(kAltJ));
  PollKeys(door);
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(seen.keysRead, Ext(kAltJ));
  EXPECT_TRUE(door.keys.hotKeysEnabled);
}

// F8 and F9 run their hook, if any, and switch the page; never buffered.
TEST_F(HotKeyTest, F8AndF9RunTheirHookAndSwitchThePage) {
  door.keys.keyHooks[keycode::kF9] = RecordingHook;
  vs.console.QueueKeys(Ext(keycode::kF9) + Ext(keycode::kF8));
  PollKeys(door);
  PollKeys(door);
  EXPECT_EQ(seen.runs, 1);
  EXPECT_EQ(PagesAsked(), (std::vector<int>{19, 18}));
  EXPECT_TRUE(Local().empty());
}

// A hook on F1 to F7 or F10 is never run: those keys only switch pages.
TEST_F(HotKeyTest, PageKeysIgnoreHooks) {
  door.keys.keyHooks[keycode::kF1] = RecordingHook;
  door.keys.keyHooks[keycode::kF10] = RecordingHook;
  vs.console.QueueKeys(Ext(keycode::kF1) + Ext(keycode::kF10));
  PollKeys(door);
  PollKeys(door);
  EXPECT_EQ(seen.runs, 0);
  EXPECT_EQ(PagesAsked(), (std::vector<int>{11, 20}));
}

// The caller's keys never reach the hooks.
TEST_F(HotKeyTest, CallersExtendedKeysRunNoHook) {
  door.keys.keyHooks[72] = RecordingHook;
  vs.link.QueueInput("\x1b[A");
  PollKeys(door);
  EXPECT_EQ(seen.runs, 0);
  EXPECT_EQ(Remote(), Ext(72));
}

// A pause key, from either keyboard, holds input until the next key; both
// are dropped and the pause keys are back afterwards.
struct PauseCase {
  const char* name;
  bool fromCaller;
  std::string typed;  // the pause key, the key that ends it, then more
  std::string keysLeft;
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseKeyTest : public KeyInputTest, public ::testing::WithParamInterface<PauseCase> {
 protected:
  // Up without the kit's more-time key: an extended key that is no hot key.
  PauseKeyTest() { door.keys.keyHooks[72] = kNoHook; }
};

TEST_P(PauseKeyTest, PauseTakesTwoKeys) {
  door.keys.pauseKeys = "P";
  if (GetParam().fromCaller) {
    vs.link.QueueInput(GetParam().typed);
  } else {
    vs.console.QueueKeys(GetParam().typed);
  }
  for (int i = 0; i < 8; ++i) PollKeys(door);
  EXPECT_EQ(Local() + Remote(), GetParam().keysLeft);
  EXPECT_EQ(door.keys.pauseKeys.str(), "P");
}

INSTANTIATE_TEST_SUITE_P(
    Keyboards, PauseKeyTest,
    ::testing::Values(PauseCase{"Local", false, "Pab", "b"},
                      PauseCase{"LocalEndedByExtendedKey", false, "P"s + Ext(72) + "c", "c"},
                      PauseCase{"LocalPauseKeyEndsItsOwnPause", false, "PPd", "d"},
                      PauseCase{"Caller", true, "Pab", "b"},
                      PauseCase{"CallerEndedByCursorKey", true, "P\x1b[Ac", "c"},
                      PauseCase{"NotAPauseKey", true, "xy", "xy"}),
    [](const ::testing::TestParamInfo<PauseCase>& rowInfo) { return rowInfo.param.name; });

TEST_F(KeyInputTest, FlushKeysEmptiesBuffersAndSources) {
  door.keys.localKeys = "old";
  door.keys.remoteKeys = Text(Ext(72));
  vs.console.QueueKeys("new");
  vs.link.QueueInput("\x1b[Bmore");
  FlushKeys(door);
  EXPECT_TRUE(Local().empty());
  EXPECT_TRUE(Remote().empty());
  EXPECT_FALSE(vs.console.KeyPressed());
  EXPECT_EQ(vs.link.InputWaiting(), 0u);
  EXPECT_FALSE(door.keys.remotePairPending);
}

// An extended key counts as NUL and its code is dropped, so "H" (72) in the
// set is not matched by the Up key's code byte.
TEST_F(KeyInputTest, GetKeyFromIgnoresExtendedKeysOutsideTheSet) {
  vs.link.QueueInput("\x1b[Ax");
  vs.console.QueueKeys(Ext(80));
  door.keys.hotKeysEnabled = false;
  vs.link.SetPollHook([&] {
    if (vs.link.InputWaiting() == 0 && door.keys.remoteKeys.empty()) vs.link.QueueInput("Y");
  });
  EXPECT_EQ(GetKeyFrom(door, "YNH"), 'Y');
  EXPECT_TRUE(Local().empty());
}

TEST_F(KeyInputTest, GetKeyFromWithNulAcceptsAnyExtendedKey) {
  vs.link.QueueInput("q\x1b[D");
  EXPECT_EQ(GetKeyFrom(door, Text::OfChar('\0') + "Y"), 0);
  EXPECT_TRUE(Remote().empty()) << "the code byte was read and dropped";
}

// GetKey gives away a time slice after every poll that finds nothing.
TEST_F(KeyInputTest, GetKeyWaitsInTimeSlices) {
  vs.link.SetPollHook([&] {
    if (vs.multitasker.calls() == 5 && vs.link.InputWaiting() == 0) vs.link.QueueInput("k");
  });
  EXPECT_EQ(GetKey(door), 'k');
  EXPECT_EQ(vs.multitasker.calls(), 5u);
}

// The door before its start-up ran, with hot keys on as the kit's
// initialisation leaves them and a caller's line open on its port.
class BeforeStartKeyInputTest : public KeyInputTest {
 protected:
  BeforeStartKeyInputTest() : KeyInputTest(RemoteCall().BeforeStart()) {
    door.keys.hotKeysEnabled = true;
    SetFossilPort(door, 0);
    door.platform.link.Init(0);
  }
};

// Before the door is started only the local console counts: no watch, no
// caller, no hooks.
TEST_F(BeforeStartKeyInputTest, BeforeStartOnlyTheConsole) {
  door.keys.keyHooks[36] = [](DoorControl&) { FAIL() << "no hooks before start"; };
  vs.link.QueueInput("r");
  EXPECT_FALSE(PollKeys(door));
  vs.console.QueueKeys(Ext(36) + "z");
  EXPECT_TRUE(PollKeys(door));
  EXPECT_EQ(GetKey(door), 0);
  EXPECT_EQ(GetKey(door), 36);
  EXPECT_EQ(GetKey(door), 'z');
  EXPECT_EQ(vs.link.StatusPolls(), 0);
  EXPECT_EQ(door.watch.lastTick, 0) << "the watch did not run";
  DoorDelay(door, 250);
  EXPECT_EQ(vs.clock.delayedMilliseconds(), 250u);
}

// A termination request ends the door at the next poll, in order.
TEST_F(KeyInputTest, StopRequestEndsTheDoorAtThePoll) {
  vs.process.SetTerminationRequested(true);
  EXPECT_EQ(EndsWith([&] { PollKeys(door); }), 0);
}

}  // namespace
}  // namespace control_test
