// Asking the caller's terminal its character set (--charset auto): the
// question and its wiping, the answer as the terminal gives it (in time,
// late, in pieces, among keys, never), the line told the result, and the
// choice logged. The caller's bytes arrive on the virtual clock, which each
// time slice of the door's one wait moves on one tick.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "lifecycle/door.h"
#include "control/caller_key_translation.h"
#include "control/charset_probe.h"
#include "control/control_fixture.h"
#include "control/key_input.h"
#include "control/wait_deadlines.h"
#include "platform/pure/utf8_link.h"

namespace control_test {
namespace {
using std::chrono::milliseconds;

constexpr std::string_view kQuestion = "\r\xc3\xa9\x1b[6n";
constexpr std::string_view kWipe = "\r  \r";

// A piece of what the caller's terminal sends, due so long after the
// question went out.
struct Arrival {
  int afterMs;
  std::string bytes;
};

// A door whose line was built for --charset auto: the UTF-8 line in its
// asking form around a scripted line.
class CharsetProbeTest : public ::testing::Test {
 protected:
  explicit CharsetProbeTest(Emulation emulation = Emulation::Ansi)
      : CharsetProbeTest(RemoteCall().Emulation(emulation)) {}
  // The door's other options are a test's own; the line and clock are the probe's.
  explicit CharsetProbeTest(StartedDoorBuilder options)
      : line(*new VirtualLink),
        link(std::unique_ptr<Link>(&line), Utf8Link::Coded::AskTheTerminal),
        started(options.Link(link).Clock(clock).BeforeStart()),
        door(started.door) {
    // The start-up asks the terminal on such a line itself: these tests ask
    // in its place, on a door given the started state up to the question.
    options.Start(door, started.dir.path());
    line.SetPollHook([this] { Deliver(); });
  }

  // The script runs from the question on; what is due arrives at the
  // line's next poll.
  void Script(std::vector<Arrival> arrivals) { script_ = std::move(arrivals); }
  void Probe() {
    askedAt_ = clock.Elapsed();
    ProbeCallerCharset(door);
  }
  // Polls as the door's waits do until `ms` after the question.
  void RunUntil(int ms) {
    while (clock.Elapsed() < askedAt_ + milliseconds(ms)) {
      PollKeys(door);
      clock.AdvanceTicks(1);
    }
    PollKeys(door);
  }
  std::string Keys() const { return std::string(door.keys.remoteKeys.view()); }
  bool Logged(const std::string& text) const {
    return started.dir.Exists("RA.LOG") && started.dir.Read("RA.LOG").find(text) != std::string::npos;
  }
  // What a block and a sharp s go out as: tells the line's character set.
  std::string SentForBlockAndSharpS() {
    line.TakeSent();
    SendText(door, "\xdb\xe1");
    return line.TakeSent();
  }

  BiosClock clock;
  VirtualLink& line;
  Utf8Link link;
  StartedDoor started;
  Door& door;

 private:
  void Deliver() {
    while (!script_.empty() && clock.Elapsed() >= askedAt_ + milliseconds(script_.front().afterMs)) {
      line.QueueInput(script_.front().bytes);
      script_.erase(script_.begin());
    }
  }
  std::vector<Arrival> script_;
  std::chrono::nanoseconds askedAt_{0};
};

struct ProbeCase {
  const char* name;
  std::vector<Arrival> arrivals;
  bool utf8;
  std::string keys;  // the caller's keys once every byte of the script is in
  std::string logged;
};
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbeAnswers : public CharsetProbeTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeAnswers, ChooseTheCharsetAndKeepTheKeys) {
  const ProbeCase& c = GetParam();
  Script(c.arrivals);
  line.TakeSent();
  Probe();
  EXPECT_EQ(line.TakeSent(), std::string(kQuestion) + std::string(kWipe));
  RunUntil(12000);
  EXPECT_EQ(Keys(), c.keys);
  EXPECT_EQ(SentForBlockAndSharpS(), c.utf8 ? "\xe2\x96\x88\xc3\x9f" : "\xdb\xe1");
  EXPECT_TRUE(Logged("Character set: " + c.logged)) << started.dir.Read("RA.LOG");
}

const std::string kUp = std::string("\0H", 2);

INSTANTIATE_TEST_SUITE_P(
    CharsetProbe, ProbeAnswers,
    ::testing::Values(
        ProbeCase{"Utf8Terminal", {{20, "\x1b[12;2R"}}, true, "", "UTF-8 (the terminal answered: 1 column)"},
        ProbeCase{"Cp437Terminal", {{20, "\x1b[12;3R"}}, false, "", "CP437 (the terminal answered: 2 columns)"},
        // A terminal that answers with a column the question cannot give
        // is no UTF-8 one.
        ProbeCase{"OddColumn", {{20, "\x1b[1;7R"}}, false, "", "CP437 (the terminal answered: 6 columns)"},
        ProbeCase{"NoAnswer", {}, false, "", "CP437 (no answer from the terminal)"},
        // Pieces further apart than a lone ESC's wait are still one answer.
        ProbeCase{"AnswerInPieces", {{0, "\x1b"}, {200, "["}, {400, "1"}, {500, "2;"}, {700, "2R"}}, true, "",
                  "UTF-8 (the terminal answered: 1 column)"},
        ProbeCase{"KeysAroundTheAnswer", {{10, "ab\x1b[A"}, {30, "\x1b[3;2Rc\xc3\xa9\x82"}}, true,
                  "ab" + kUp + "c\x82\x82", "UTF-8 (the terminal answered: 1 column)"},
        // A lone ESC just before the answer stays the caller's ESC.
        ProbeCase{"EscapeJustBeforeTheAnswer", {{10, "\x1b\x1b[3;3R"}}, false, "\x1b",
                  "CP437 (the terminal answered: 2 columns)"},
        ProbeCase{"KeysButNoAnswer", {{10, "x\x1b[Ay"}}, false, "x" + kUp + "y",
                  "CP437 (no answer from the terminal)"},
        // Late: the door has gone on in code page 437; the answer, whole or
        // in pieces, is dropped and the keys around it stay.
        ProbeCase{"LateAnswer", {{1500, "\x1b[12;2R"}, {2000, "q"}}, false, "q",
                  "CP437 (no answer from the terminal)"},
        ProbeCase{"LateAnswerInPieces", {{1200, "k\x1b["}, {1500, "12"}, {1800, ";2"}, {2100, "R"}, {2300, "\x1b[B"}},
                  false, "k" + std::string("\0P", 2), "CP437 (no answer from the terminal)"},
        // Cut by the deadline: the answer's first part came in time.
        ProbeCase{"AnswerCutByTheDeadline", {{900, "\x1b[1"}, {1300, "2;2R"}, {1400, "z"}}, false, "z",
                  "CP437 (no answer from the terminal)"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// The keys a fresh translator makes of the bytes.
std::string Translated(const std::string& bytes) {
  CallerKeyTranslator translator;
  std::string keys;
  for (char c : bytes) keys += std::string(translator.Feed(static_cast<std::uint8_t>(c)).keys.view());
  return keys;
}

// What only starts like an answer goes to the key translator whole, in
// order, during the late window as well as after it; and long after the
// question even an answer-shaped sequence is the caller's (the translator
// takes it whole as a sequence that is no key, so only the key typed after
// it shows), never held back for a report.
TEST_F(CharsetProbeTest, WhatIsNoTimelyAnswerReachesTheTranslator) {
  Script({{1500, "\x1b[1~"}, {1600, "\x1b[2;x"}, {11000, "\x1b[12;2Rk"}});
  Probe();
  RunUntil(12000);
  // The Home key (NUL G), nothing for the sequence that is no key, and the
  // k after the late answer-shaped one.
  EXPECT_EQ(Keys(), std::string("\0Gk", 3));
  EXPECT_NE(Translated("\x1b[1~"), "");
  EXPECT_EQ(Translated("\x1b[12;2Rk"), "k");
}

// The probe's wait is the door's one wait: while the question is out its
// deadline is the answer's, and no more than the second it allows passes.
TEST_F(CharsetProbeTest, WaitsOnTheDoorsOneWaitForAboutASecond) {
  std::vector<NextDeadline> seen;
  line.SetPollHook([&] { seen.push_back(FirstDeadline(door)); });
  const auto before = clock.Elapsed();
  Probe();
  const auto waited = clock.Elapsed() - before;
  EXPECT_GE(waited, milliseconds(1000));
  EXPECT_LT(waited, milliseconds(1200));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().kind, Deadline::CharsetAnswer);
  EXPECT_LE(seen.back().in, milliseconds(100));
  EXPECT_NE(FirstDeadline(door).kind, Deadline::CharsetAnswer);
}

// Keys in both encodings on one line, whichever way the probe went.
TEST_F(CharsetProbeTest, KeysInBothEncodingsAfterEitherAnswer) {
  for (const char* answer : {"\x1b[1;2R", "\x1b[1;3R"}) {
    door.keys.remoteKeys = Text();
    Script({{10, answer}, {50, "Caf\xc3\xa9 Caf\x82 \xe2\x96\x88\xdb\r"}});
    Probe();
    RunUntil(3000);
    EXPECT_EQ(Keys(), "Caf\x82 Caf\x82 \xdb\xdb\r") << answer;
  }
}

// A code page 437 caller's ß (E1h) or ├ (C3h) could begin a UTF-8
// character: with nothing behind it, it is taken as itself after a short
// wait, on the door's one wait; the rest of a real UTF-8 character that
// comes within the wait completes it.
TEST_F(CharsetProbeTest, ALeadByteAloneIsItsCodePage437CharacterAfterAShortWait) {
  Script({{10, "\x1b[1;3R"}});
  Probe();
  RunUntil(100);
  ASSERT_EQ(Keys(), "");

  line.QueueInput("\xe1");
  PollKeys(door);
  EXPECT_EQ(Keys(), "");
  const NextDeadline due = FirstDeadline(door);
  EXPECT_EQ(due.kind, Deadline::PartCharacter);
  EXPECT_LE(due.in, milliseconds(100));
  EXPECT_GT(due.in, milliseconds(0));
  clock.AdvanceMilliseconds(60);
  PollKeys(door);
  EXPECT_EQ(Keys(), "");
  clock.AdvanceMilliseconds(50);
  PollKeys(door);
  EXPECT_EQ(Keys(), "\xe1");
  EXPECT_FALSE(door.keys.partCharacter.due);

  door.keys.remoteKeys = Text();
  line.QueueInput("\xe2\x96");
  PollKeys(door);
  clock.AdvanceMilliseconds(60);
  line.QueueInput("\x88");
  PollKeys(door);
  EXPECT_EQ(Keys(), "\xdb");
  EXPECT_NE(FirstDeadline(door).kind, Deadline::PartCharacter);
}

class PlainCallerProbe : public CharsetProbeTest {
 protected:
  PlainCallerProbe() : CharsetProbeTest(Emulation::Plain) {}
};

TEST_F(PlainCallerProbe, AsksNothingAndStaysInCodePage437) {
  line.TakeSent();
  Probe();
  EXPECT_EQ(line.TakeSent(), "");
  EXPECT_EQ(SentForBlockAndSharpS(), "\xdb\xe1");
  EXPECT_TRUE(Logged("Character set: CP437 (plain-text caller, not asked)"));
}

class AvatarCallerProbe : public CharsetProbeTest {
 protected:
  AvatarCallerProbe() : CharsetProbeTest(Emulation::Avatar) {}
};

TEST_F(AvatarCallerProbe, IsAskedAsAnAnsiCallerIs) {
  Script({{20, "\x1b[12;2R"}});
  line.TakeSent();
  Probe();
  EXPECT_EQ(line.TakeSent(), std::string(kQuestion) + std::string(kWipe));
  EXPECT_EQ(SentForBlockAndSharpS(), "\xe2\x96\x88\xc3\x9f");
}

// A line not built for --charset auto, and a local call, ask nothing and log
// nothing.
TEST(CharsetProbeNotAsked, APlainLineAsksNothing) {
  BiosClock clock;
  StartedDoor started(RemoteCall().Emulation(Emulation::Ansi).Clock(clock));
  started.Sent();
  ProbeCallerCharset(started.door);
  EXPECT_EQ(started.Sent(), "");
  EXPECT_FALSE(started.dir.Exists("RA.LOG"));
}

class LocalCallProbeTest : public CharsetProbeTest {
 protected:
  LocalCallProbeTest() : CharsetProbeTest(RemoteCall().Emulation(Emulation::Ansi).LocalCall()) {}
};

TEST_F(LocalCallProbeTest, ALocalCallAsksNothing) {
  line.TakeSent();
  Probe();
  EXPECT_EQ(line.TakeSent(), "");
  EXPECT_FALSE(Logged("Character set"));
}

}  // namespace
}  // namespace control_test
