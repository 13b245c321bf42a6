// The door's one wait against the clock: a waiting door sleeps exactly as
// long as it is told, and what falls due happens at the tick it falls due,
// neither a tick early nor late, with no wake-up in between. The wait here
// sleeps on the virtual clock as the Linux one sleeps on the real one.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lifecycle/door.h"
#include "control/caller_key_translation.h"
#include "control/control_fixture.h"
#include "control/key_input.h"
#include "control/wait_deadlines.h"
#include "term/caller_line.h"

namespace control_test {
namespace {

using std::chrono::nanoseconds;
using ::testing::ElementsAre;

// Sleeps as long as the wait is told, to the millisecond above (never a
// whole tick more), unless something the test arranged for a tick happens
// first. A door that would sleep for ever with nothing arranged is a fault.
class SleepingMultitasker : public Multitasker {
 public:
  explicit SleepingMultitasker(VirtualClock& clock) : clock_(clock) {}
  bool WantsIdleTime() const override { return false; }
  void WaitUntilNextTick() override { IdleFor(clock_.UntilTick(clock_.Ticks() + 1)); }
  void IdleFor(nanoseconds longest) override {
    if (longest < nanoseconds(0)) longest = nanoseconds(0);
    const bool arranged = next_ < at_.size();
    const nanoseconds untilArranged = arranged ? clock_.UntilTick(at_[next_].first) : Multitasker::kNoDeadline;
    if (!arranged && longest == Multitasker::kNoDeadline) throw std::logic_error("the door would sleep for ever");
    const nanoseconds span = std::min(longest, untilArranged);
    // A deadline that stays due after the poll it was due for wakes the door
    // at once for ever.
    zeroSleeps_ = span > nanoseconds(0) ? 0 : zeroSleeps_ + 1;
    if (zeroSleeps_ > 100) throw std::logic_error("the door would spin");
    Sleep(span);
    wokeAt.push_back(clock_.Ticks());
    if (arranged && clock_.Ticks() >= at_[next_].first) at_[next_++].second();
  }

  // Happens once the clock reaches the tick, ending the sleep then. In the
  // order of their ticks.
  void At(std::int32_t tick, std::function<void()> happen) { at_.emplace_back(tick, std::move(happen)); }

  std::vector<std::int32_t> wokeAt;  // the tick each wait ended at

 private:
  void Sleep(nanoseconds span) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(span);
    if (ms.count() > 0) clock_.AdvanceMilliseconds(static_cast<std::uint64_t>(ms.count()));
  }

  VirtualClock& clock_;
  std::vector<std::pair<std::int32_t, std::function<void()>>> at_;
  std::size_t next_ = 0;
  int zeroSleeps_ = 0;
};

// What the hooks saw, and at which tick.
struct Seen {
  std::int32_t tick;
  int value;
  bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* os) { *os << "tick " << s.tick << ": " << s.value; }

VirtualClock* hookClock = nullptr;
std::vector<Seen>& HooksSeen() {
  static std::vector<Seen> seen;
  return seen;
}
void RecordTimeLeft(DoorControl&, std::uint16_t left) { HooksSeen().push_back({hookClock->Ticks(), left}); }
bool RecordIdleMinute(DoorControl&, std::uint16_t minutes) {
  HooksSeen().push_back({hookClock->Ticks(), minutes});
  return false;
}

class WaitClockTest : public ::testing::Test {
 protected:
  WaitClockTest() {
    hookClock = &clock;
    HooksSeen().clear();
  }
  void Start(StartedDoorBuilder options) {
    started = std::make_unique<StartedDoor>(options.Clock(clock).Multitasker(sleeper));
  }
  Door& door() { return started->door; }
  VirtualConsole& console() { return started->vp.console(); }
  VirtualLink& link() { return started->vp.link(); }
  // A local key at the tick, which ends the test's GetKey.
  void KeyAt(std::int32_t tick) {
    sleeper.At(tick, [this] { console().QueueKeys("k"); });
  }

  VirtualClock clock;
  SleepingMultitasker sleeper{clock};
  std::unique_ptr<StartedDoor> started;
};

// The caller's minutes are used up a minute of ticks apart from the watch's
// first count, and the wait wakes for nothing else in between.
TEST_F(WaitClockTest, TheCallersMinutesAreTakenAsTheyFallDue) {
  Start(RemoteCall().TimeLeftHook(RecordTimeLeft));
  const std::int32_t start = clock.Ticks();
  KeyAt(start + 2500);
  EXPECT_EQ(GetKey(door()), 'k');
  EXPECT_THAT(HooksSeen(), ElementsAre(Seen{start + 1092, 59}, Seen{start + 2184, 58}));
  EXPECT_THAT(sleeper.wokeAt, ElementsAre(start + 1092, start + 2184, start + 2500));
}

// With the caller's time standing still, the idle minutes alone wake the
// door: each once more than a minute of ticks has passed since the last,
// the third being the warning's.
TEST_F(WaitClockTest, IdleMinutesFallDueMoreThanAMinuteApart) {
  Start(RemoteCall().InactivityHook(RecordIdleMinute));
  door().watch.timeFrozen = true;
  const std::int32_t start = clock.Ticks();
  KeyAt(start + 3500);
  EXPECT_EQ(GetKey(door()), 'k');
  EXPECT_THAT(HooksSeen(), ElementsAre(Seen{start + 1093, 1}, Seen{start + 2186, 2}, Seen{start + 3279, 3}));
  EXPECT_THAT(sleeper.wokeAt, ElementsAre(start + 1093, start + 2186, start + 3279, start + 3500));
}

// A key starts the idle count again: the next idle minute is a minute after
// the key, not after the wait began.
TEST_F(WaitClockTest, AKeyPutsTheIdleMinuteOff) {
  Start(RemoteCall().InactivityHook(RecordIdleMinute));
  door().watch.timeFrozen = true;
  const std::int32_t start = clock.Ticks();
  KeyAt(start + 600);
  EXPECT_EQ(GetKey(door()), 'k');
  KeyAt(start + 600 + 1200);
  EXPECT_EQ(GetKey(door()), 'k');
  EXPECT_THAT(HooksSeen(), ElementsAre(Seen{start + 600 + 1093, 1}));
}

// Page 4's clock is redrawn the tick after a whole minute has passed since
// it was drawn, when the waiting door wakes for it.
TEST_F(WaitClockTest, PageFourClockIsRedrawnWhenItFallsDue) {
  clock.AdvanceTicks(2000);  // so that the first look draws the clock
  Start(RemoteCall().StatusLine(4));
  door().watch.timeFrozen = true;
  auto shown = [this] { return console().screen().RowText(23).substr(67, 12); };
  std::vector<std::string> seen;
  const std::int32_t start = clock.Ticks();
  // The first look drew the clock; wiped, it shows when it is drawn again.
  sleeper.At(start + 1, [&] { console().screen().at(67, 23).ch = '#'; });
  // Looked at before the door's look at each tick: not yet drawn a tick
  // before it falls due, drawn by the door's look at the tick it does.
  sleeper.At(start + 1092, [&] { seen.push_back(shown()); });
  sleeper.At(start + 1094, [&] { seen.push_back(shown()); });
  KeyAt(start + 1200);
  EXPECT_EQ(GetKey(door()), 'k');
  EXPECT_THAT(seen, ElementsAre("#Time:12:01]", "[Time:12:02]"));
  EXPECT_THAT(sleeper.wokeAt, ElementsAre(start + 1, start + 1092, start + 1093, start + 1094, start + 1200))
      << "the redraw's own deadline woke the door at its tick";
}

// A lone ESC from the caller waits as long as an unfinished sequence may,
// then is the ESC key, with one wake-up for it.
TEST_F(WaitClockTest, ALoneEscIsGivenUpWhenItsWaitIsOver) {
  Start(RemoteCall());
  door().watch.timeFrozen = true;
  link().QueueInput("\x1b");
  const nanoseconds before = clock.Elapsed();
  EXPECT_EQ(GetKey(door()), 27);
  const nanoseconds waited = clock.Elapsed() - before;
  const nanoseconds longest = WaitFor(CallerSequence::AfterEsc).longest;
  ASSERT_GT(longest, nanoseconds(0));
  EXPECT_GE(waited, longest) << "not given up before its wait was over";
  EXPECT_LE(waited, longest + std::chrono::milliseconds(1));
  EXPECT_EQ(sleeper.wokeAt.size(), 1U);
}

// A drain sleeps in the door's one wait and looks at the line once a tick
// even with nothing else due (the caller's time standing still): a line
// that takes nothing is hung up after its 30 seconds, no later.
TEST_F(WaitClockTest, AStalledDrainLooksEachTickAndGivesUpInItsTime) {
  Start(RemoteCall());
  door().watch.timeFrozen = true;
  link().SetDrains(false);
  link().SetOutputQueued(1000);
  const std::int32_t start = clock.Ticks();
  WaitOutputDrained(door());
  ASSERT_FALSE(link().Log().empty());
  EXPECT_EQ(link().Log().back(), "dtr 0");
  std::vector<std::int32_t> eachTick;
  for (std::int32_t t = start + 1; t <= start + 546; ++t) eachTick.push_back(t);
  EXPECT_EQ(sleeper.wokeAt, eachTick);
  EXPECT_EQ(FirstDeadline(door()).kind, Deadline::None) << "the drain's look ends with the drain";
}

}  // namespace
}  // namespace control_test
