// Whole calls of the built door started with --charset auto, one entry for
// every caller: a terminal that reads UTF-8 and answers the door's question,
// one that reads code page 437 and answers it, and one that never answers.
// Each caller's screen is decoded by a terminal of that character set; each
// types a title with characters in both encodings, and the listing stores
// them in code page 437. The question leaves nothing on the screen, and the
// choice is in the door's log.
#include <gtest/gtest.h>

#include "door32_support.h"

namespace door32_e2e {
namespace {

constexpr const char* kRight = "\x1b[C";
constexpr const char* kDown = "\x1b[B";
// Café Société, typed with é in UTF-8 and in code page 437 on the one line.
constexpr const char* kTypedTitle = "Caf\xc3\xa9 Soci\x82t\xc3\xa9\r";
constexpr const char* kStoredTitle = "Caf\x82 Soci\x82t\x82";
// The first bytes the caller gets: the question at the start of a row, and
// once it is settled, its glyphs blanked.
constexpr std::string_view kQuestionThenWipe = "\r\xc3\xa9\x1b[6n\r  \r";

class CharsetAutoCallTest : public ::testing::Test {
 protected:
  CharsetAutoCallTest() {
    inst.WriteDoor32({"2", std::to_string(kSocketHandle), "38400", "Sample BBS 1.0", "1", "Joe Caller", "Joe", "100",
                      "45", "1", "3"});
  }
  std::string Log() { return inst.dir.Read("DOOR/KEMO.LOG"); }
  std::string FirstListing() {
    const std::string all = inst.dir.Read("DOOR/TvProg.Dat");
    return all.substr(0, all.find("\r\n"));
  }
  Door32RunOptions Options(bool utf8Terminal, bool answers) {
    Door32RunOptions options{.line = Door32Line::Socket, .arguments = {"--charset", "auto"}, .utf8 = utf8Terminal};
    options.answersCursorReports = answers;
    return options;
  }

  Door32Installation inst;
};

// The caller walks to the form, types the title once the form waits for it
// (keys typed while it is drawn could stop the drawing), saves the entry,
// then leaves; `shows` tells whether a text is on the caller's screen.
template <typename Screen, typename Shows, typename TitleAt>
void WalkTheCall(Door32Call& call, const Screen& screen, Shows shows, TitleAt titleAt) {
  ASSERT_TRUE(call.WaitFor([&] { return shows("Coronation Street") && shows("Welcome To"); })) << screen.Dump();
  call.Send(kRight);
  call.Send("\r");
  ASSERT_TRUE(call.WaitFor([&] { return shows("Title   :") && screen.Cursor() == std::make_pair(17, 13); }))
      << screen.Dump();
  call.Send(kTypedTitle);
  ASSERT_TRUE(call.WaitFor([&] { return shows("TEReSTRiAL"); })) << screen.Dump();
  EXPECT_TRUE(titleAt(17, 13));
  call.Send("\r");
  ASSERT_TRUE(call.WaitFor([&] { return shows("Ch 5"); })) << screen.Dump();
  call.Send(std::string(kDown) + "\rSunday\r21:15\r");
  ASSERT_TRUE(call.WaitFor([&] { return shows("SaVE?"); })) << screen.Dump();
  call.Send(std::string(kRight) + "\r");
  ASSERT_TRUE(call.WaitFor([&] { return titleAt(6, 14) && shows("Welcome To"); })) << screen.Dump();
  call.Send("\r");
  ASSERT_TRUE(call.WaitFor([&] { return shows("vOSK-TvVantor V1.00"); })) << screen.Dump();
}

TEST_F(CharsetAutoCallTest, Utf8TerminalThatAnswersGetsUtf8) {
  Door32Call call(inst, Options(true, true));
  Utf8Screen& screen = call.utf8Screen;
  auto shows = [&](const std::string& text) { return screen.Contains(std::u32string(text.begin(), text.end())); };
  ASSERT_TRUE(call.WaitFor([&] { return shows("Welcome To"); })) << screen.Dump();
  // The question's é is gone before the door draws.
  EXPECT_EQ(call.Received().substr(0, kQuestionThenWipe.size()), kQuestionThenWipe);
  EXPECT_EQ(screen.Count(U'\u00e9'), 0) << screen.Dump();
  WalkTheCall(call, screen, shows,
              [&](int column, int row) { return screen.Text(column, row, 12) == U"Café Société"; });
  EXPECT_EQ(screen.Text(40, 8, 20), U"vOSK-TvVantor V1.00ß");
  EXPECT_EQ(call.Finish(), 0) << call.StandardError();
  EXPECT_GT(screen.Count(U'\u2588'), 0) << screen.Dump();
  EXPECT_EQ(screen.Count(U'\uFFFD'), 0);
  EXPECT_EQ(FirstListing(), kStoredTitle);
  EXPECT_NE(Log().find("Character set: UTF-8 (the terminal answered: 1 column)"), std::string::npos) << Log();
}

// A code page 437 terminal (and one that never answers) sees the door's
// bytes as ever: what reaches it after the question is code page 437.
void ExpectCodePage437Call(Door32Call& call) {
  e2e::CallerScreen& screen = call.screen;
  auto shows = [&](const std::string& text) { return screen.Find(text).first != 0; };
  ASSERT_TRUE(call.WaitFor([&] { return shows("Welcome To"); })) << screen.Dump();
  EXPECT_EQ(call.Received().substr(0, kQuestionThenWipe.size()), kQuestionThenWipe);
  EXPECT_EQ(screen.Find("\xc3\xa9").first, 0) << screen.Dump();  // ├⌐, the question, is gone
  WalkTheCall(call, screen, shows,
              [&](int column, int row) { return screen.Text(column, row, 12) == "Caf\x82 Soci\x82t\x82"; });
  EXPECT_EQ(screen.Text(40, 8, 20), "vOSK-TvVantor V1.00\xe1");
  EXPECT_EQ(call.Finish(), 0) << call.StandardError();
  // Past the question the door sent code page 437: its blocks as bytes.
  const std::string& received = call.Received();
  const std::string afterQuestion = received.substr(received.find("\x1b[6n") + 4);
  EXPECT_NE(afterQuestion.find('\xdb'), std::string::npos);
  EXPECT_EQ(afterQuestion.find("\xe2\x96\x88"), std::string::npos);
}

TEST_F(CharsetAutoCallTest, Cp437TerminalThatAnswersGetsCodePage437) {
  Door32Call call(inst, Options(false, true));
  ExpectCodePage437Call(call);
  EXPECT_EQ(FirstListing(), kStoredTitle);
  EXPECT_NE(Log().find("Character set: CP437 (the terminal answered: 2 columns)"), std::string::npos) << Log();
}

TEST_F(CharsetAutoCallTest, TerminalThatNeverAnswersGetsCodePage437) {
  Door32Call call(inst, Options(false, false));
  ExpectCodePage437Call(call);
  EXPECT_EQ(FirstListing(), kStoredTitle);
  EXPECT_NE(Log().find("Character set: CP437 (no answer from the terminal)"), std::string::npos) << Log();
}

}  // namespace
}  // namespace door32_e2e
