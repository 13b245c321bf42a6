// One display file with ANSI colour sequences and inline codes shown to a
// plain, an ANSI and an AVATAR caller: byte for byte what each is sent, and
// the same local screen for all three. Columns and rows count from 1.
#include <gtest/gtest.h>

#include "display_fixture.h"
#include "platform/pure/screen.h"

namespace display_test {
namespace {

const std::string kFile =
    "\x1b[1;33mTitle\x1b[0m\r\n"
    "`F11:Cyan`F7: for \x06" "A\r\n"
    "`X10:Here\r\n"
    "`D45,5:";

struct EmulationCase {
  Emulation emulation;
  std::string sent;
};

// The file's own ANSI sequences reach every caller unchanged; the inline
// codes come out in each caller's emulation.
const std::string kRawTitle = "\x1b[1;33mTitle\x1b[0m\r\n";
const EmulationCase kCases[] = {
    {Emulation::Plain, kRawTitle + "Cyan for Ann Lee\r\n" + std::string(9, ' ') + "Here\r\n-----"},
    {Emulation::Ansi, kRawTitle + "\x1b[1;36mCyan\x1b[0m for Ann Lee\r\n\x1b[9CHere\r\n-----"},
    {Emulation::Avatar, kRawTitle + "\x16\x01\x0b" "Cyan\x16\x01\x07 for Ann Lee\r\n\x16\x08\x03\x0aHere\r\n\x19-\x05"},
};

Screen ShownTo(const EmulationCase& c, std::string& sent) {
  DisplayDoor d(DisplayCall(c.emulation).CallerName("Ann Lee"));
  d.dir.Write("PROG/SCREEN.KMO", kFile);
  EXPECT_EQ(d.Show("screen"), kDisplayShown);
  sent = d.Sent();
  return d.screen();
}

TEST(DisplayEmulationTest, EachCallerGetsItsOwnBytes) {
  for (const EmulationCase& c : kCases) {
    std::string sent;
    ShownTo(c, sent);
    EXPECT_EQ(sent, c.sent) << "emulation " << static_cast<int>(c.emulation);
  }
}

TEST(DisplayEmulationTest, TheLocalScreenIsTheSameForEveryCaller) {
  std::string sent;
  const Screen plain = ShownTo(kCases[0], sent);
  EXPECT_EQ(ShownTo(kCases[1], sent), plain);
  EXPECT_EQ(ShownTo(kCases[2], sent), plain);

  const std::string expected[] = {"Title", "Cyan for Ann Lee", "         Here", "-----"};
  for (int row = 0; row < 4; ++row) {
    std::string text = plain.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, expected[row]) << "row " << row + 1;
  }
  EXPECT_EQ(plain.at(0, 0).attr, 0x0E) << "the file's ANSI colour on the local screen";
  EXPECT_EQ(plain.at(0, 1).attr, 0x0B) << "the inline colour on the local screen";
  EXPECT_EQ(plain.at(5, 1).attr, 0x07);
}

}  // namespace
}  // namespace display_test
