// The caller key translation on its own: every rule of its tables, bytes fed
// one at a time, and what an open sequence gives when its wait runs out.
#include "control/caller_key_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct TranslationCase {
  const char* name;
  std::string sent;      // bytes the caller's terminal sends, in order
  bool expires;          // the wait for a further byte runs out at the end
  std::string appended;  // what reaches the caller's key buffer
  bool plain;            // the last result is an untranslated byte
};
void PrintTo(const TranslationCase& c, std::ostream* os) { *os << c.name; }

// Feeds the bytes one at a time and collects every result, as key input does.
struct Collected {
  std::string keys;
  bool lastPlain = false;
  CallerSequence open = CallerSequence::None;
};

Collected Translate(const TranslationCase& c) {
  CallerKeyTranslator t;
  Collected out;
  auto take = [&](const CallerKeys& got) {
    out.keys += got.keys.str();
    out.lastPlain = got.plain;
  };
  for (char byte : c.sent) take(t.Feed(static_cast<std::uint8_t>(byte)));
  if (c.expires) take(t.Expire());
  out.open = t.open();
  return out;
}

std::string Ext(std::uint8_t code) { return std::string(1, '\0') + static_cast<char>(code); }

class CallerTranslationTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(CallerTranslationTest, AppendsTheKeysOfTheRule) {
  const Collected got = Translate(GetParam());
  EXPECT_EQ(got.keys, GetParam().appended);
  EXPECT_EQ(got.lastPlain, GetParam().plain);
  EXPECT_EQ(got.open, CallerSequence::None) << "every case ends between keys";
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    EveryRule, CallerTranslationTest,
    ::testing::Values(
        TranslationCase{"NulThenCode", "\0\x3b"s, false, Ext(59), false},
        TranslationCase{"NulThenNul", "\0\0"s, false, Ext(0), false},
        TranslationCase{"LoneNulDropped", "\0"s, true, "", false},
        TranslationCase{"CtrlA", "\x01", false, Ext(115), false},
        TranslationCase{"CtrlC", "\x03", false, Ext(81), false},
        TranslationCase{"CtrlF", "\x06", false, Ext(116), false},
        TranslationCase{"CtrlG", "\x07", false, Ext(83), false},
        TranslationCase{"CtrlR", "\x12", false, Ext(73), false},
        TranslationCase{"CtrlV", "\x16", false, Ext(82), false},
        TranslationCase{"Del", "\x7f", false, Ext(83), false},
        TranslationCase{"EscBracketA", "\x1b[A", false, Ext(72), false},
        TranslationCase{"EscBracketB", "\x1b[B", false, Ext(80), false},
        TranslationCase{"EscBracketC", "\x1b[C", false, Ext(77), false},
        TranslationCase{"EscBracketD", "\x1b[D", false, Ext(75), false},
        TranslationCase{"EscBracketH", "\x1b[H", false, Ext(71), false},
        TranslationCase{"EscBracketK", "\x1b[K", false, Ext(79), false},
        // A complete control sequence that is no key of the door (back tab,
        // say) is taken whole rather than typed.
        TranslationCase{"EscBracketOther", "\x1b[Z", false, "", false},
        TranslationCase{"EscBracketLowerCase", "\x1b[a", false, "", false},
        TranslationCase{"EscBracketEsc", "\x1b[\x1b", false, "\x1b[\x1b", false},
        TranslationCase{"EscOther", "\x1bx", false, "\x1bx", false},
        TranslationCase{"EscEsc", "\x1b\x1b", false, "\x1b\x1b", false},
        TranslationCase{"LoneEsc", "\x1b", true, "\x1b", false},
        TranslationCase{"PlainLetter", "q", false, "q", true},
        TranslationCase{"CarriageReturn", "\r", false, "\r", true},
        TranslationCase{"ControlWithoutRule", "\x02", false, "\x02", true},
        TranslationCase{"HighByte", "\xff", false, "\xff", true},
        // xterm-style keys: the "~" keys by number, ESC "O" for the cursor
        // keys, Home and End, and modifiers that leave the plain key.
        TranslationCase{"XtermDelete", "\x1b[3~", false, Ext(83), false},
        TranslationCase{"XtermHome", "\x1b[1~", false, Ext(71), false},
        TranslationCase{"XtermEnd", "\x1b[4~", false, Ext(79), false},
        TranslationCase{"XtermInsert", "\x1b[2~", false, Ext(82), false},
        TranslationCase{"XtermPageUp", "\x1b[5~", false, Ext(73), false},
        TranslationCase{"XtermPageDown", "\x1b[6~", false, Ext(81), false},
        TranslationCase{"RxvtHome", "\x1b[7~", false, Ext(71), false},
        TranslationCase{"RxvtEnd", "\x1b[8~", false, Ext(79), false},
        TranslationCase{"CsiEnd", "\x1b[F", false, Ext(79), false},
        TranslationCase{"Ss3Up", "\x1bOA", false, Ext(72), false},
        TranslationCase{"Ss3Down", "\x1bOB", false, Ext(80), false},
        TranslationCase{"Ss3Right", "\x1bOC", false, Ext(77), false},
        TranslationCase{"Ss3Left", "\x1bOD", false, Ext(75), false},
        TranslationCase{"Ss3Home", "\x1bOH", false, Ext(71), false},
        TranslationCase{"Ss3End", "\x1bOF", false, Ext(79), false},
        TranslationCase{"CtrlRightIsRight", "\x1b[1;5C", false, Ext(77), false},
        TranslationCase{"ShiftUpIsUp", "\x1b[1;2A", false, Ext(72), false},
        TranslationCase{"CtrlHomeIsHome", "\x1b[1;5H", false, Ext(71), false},
        TranslationCase{"ShiftDeleteIsDelete", "\x1b[3;2~", false, Ext(83), false},
        TranslationCase{"Ss3ModifiedRight", "\x1bO5C", false, Ext(77), false},
        // Sequences for no key of the door: taken whole, nothing typed.
        TranslationCase{"FunctionKeyTilde", "\x1b[15~", false, "", false},
        TranslationCase{"Ss3FunctionKey", "\x1bOP", false, "", false},
        TranslationCase{"BracketedPasteMark", "\x1b[200~", false, "", false},
        TranslationCase{"PrivateParameters", "\x1b[?1;2c", false, "", false},
        TranslationCase{"IntermediateByte", "\x1b[1 q", false, "", false},
        TranslationCase{"HugeNumber", "\x1b[99999999999999999993~", false, "", false},
        // A control character cuts a sequence short: it is a key itself.
        TranslationCase{"CutShortByAControlKey", "\x1b[1;\x01", false, Ext(115), false},
        TranslationCase{"CutShortByEsc", "\x1b[1;\x1bx", false, "\x1bx", false},
        TranslationCase{"CutShortByPlainByte", "\x1b[12\x80", false, "\x80", true},
        // ESC "O" with nothing after it is the two keys, as ESC then O was.
        TranslationCase{"LoneSs3", "\x1bO", true, "\x1bO", false},
        TranslationCase{"Ss3ThenControl", "\x1bO\r", false, "\x1bO\r", false},
        TranslationCase{"DeleteTypedIntoAField", "Show\x1b[3~Z", false, "Show"s + Ext(83) + "Z", true},
        TranslationCase{"KeysInARow", "a\x1b[Bb\x01", false, "a"s + Ext(80) + "b" + Ext(115), false}),
    [](const ::testing::TestParamInfo<TranslationCase>& rowInfo) { return rowInfo.param.name; });

// Sequences stay open between bytes and say how long to wait for the next.
TEST(CallerTranslationWait, EachOpenSequenceHasItsWait) {
  CallerKeyTranslator t;
  EXPECT_TRUE(t.Feed(0x1b).keys.empty());
  ASSERT_EQ(t.open(), CallerSequence::AfterEsc);
  SequenceWait afterEsc = WaitFor(t.open());
  EXPECT_TRUE(afterEsc.limited);
  EXPECT_EQ(afterEsc.longest, std::chrono::milliseconds(100));

  EXPECT_TRUE(t.Feed('[').keys.empty());
  ASSERT_EQ(t.open(), CallerSequence::AfterBracket);
  SequenceWait afterBracket = WaitFor(t.open());
  EXPECT_FALSE(afterBracket.limited) << "no limit after ESC [";

  EXPECT_EQ(t.Feed('A').keys.str(), Ext(72));
  EXPECT_EQ(t.open(), CallerSequence::None);

  t.Feed(0);
  ASSERT_EQ(t.open(), CallerSequence::AfterNul);
  SequenceWait afterNul = WaitFor(t.open());
  EXPECT_TRUE(afterNul.limited);
  EXPECT_EQ(afterNul.longest, std::chrono::milliseconds(0)) << "only what arrived with the NUL";
}

// ESC "O" may be a caller's Esc then O, so it waits as ESC does; a sequence
// with parameters is surely a key, and waits for its final byte.
TEST(CallerTranslationWait, LongerSequencesWait) {
  CallerKeyTranslator t;
  t.Feed(0x1b);
  t.Feed('O');
  ASSERT_EQ(t.open(), CallerSequence::AfterSs3);
  EXPECT_TRUE(WaitFor(t.open()).limited);
  EXPECT_EQ(WaitFor(t.open()).longest, std::chrono::milliseconds(100));
  EXPECT_EQ(t.Feed('A').keys.str(), Ext(72));

  t.Feed(0x1b);
  t.Feed('[');
  t.Feed('3');
  ASSERT_EQ(t.open(), CallerSequence::InParameters);
  EXPECT_FALSE(WaitFor(t.open()).limited);
  EXPECT_EQ(t.Expire().keys.str(), "") << "an unfinished sequence is typed nowhere";
  EXPECT_EQ(t.open(), CallerSequence::None);
}

// A translator that expired starts the next byte afresh.
TEST(CallerTranslationWait, ExpiryResetsForTheNextKey) {
  CallerKeyTranslator t;
  t.Feed(0x1b);
  EXPECT_EQ(t.Expire().keys.str(), "\x1b");
  const CallerKeys next = t.Feed('[');
  EXPECT_EQ(next.keys.str(), "[");
  EXPECT_TRUE(next.plain);
}

}  // namespace
