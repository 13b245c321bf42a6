// The output road gives the same result however the text is cut: random
// display files (plain text, ANSI, AVATAR with nested pattern repeats,
// inline codes) written whole, a byte at a time and in random pieces must
// leave the caller the same bytes and the local screen the same cells.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "term/output_fixture.h"

namespace {

using namespace output_test;

// Nothing that waits, hangs up, runs or shows a file, and no centring code
// (only the start of a statement centres, so it would tell the cuts apart).
const std::vector<std::string> kPlain = {"Tonight ", "BBC One ", "19:30 ", "news", "\xdb\xb2\xb1\xb0", "\r\n", "\r\n",
                                         "\b", "\t"};
const std::vector<std::string> kAnsi = {"\x1b[1;33m", "\x1b[0m",  "\x1b[10C",    "\x1b[2A", "\x1b[s", "\x1b[u",
                                        "\x1b[K",     "\x1b[5;12H", "\x1b[2J",   "\x1b[3L", "\x1b[M", "\x1b[44;5m",
                                        "\x1b[300m",  "\x1b[;7f", "\x1b[25m"};
const std::vector<std::string> kAvatar = {
    "\x16\x01\x1e", "\x16\x02", "\x16\x03", "\x16\x04", "\x16\x05", "\x16\x06", "\x16\x07", "\x16\x08\x0c\x28",
    "\x16\x09",     "\x16\x0a\x02\x05\x01\x0a\x50", "\x16\x0b\x01\x03\x0a\x14\x3c", "\x16\x0c\x1e\x03\x0a",
    "\x16\x0d\x1f\xb1\x02\x08", "\x16\x0e", "\x19-\x05", "\x0c", "\x16\x7f",
    // A pattern repeat holding one of its own.
    "\x16\x19\x07" "a\x16\x19\x01" "b\x02" "c\x03"};
const std::vector<std::string> kInline = {"`F12:", "`B1:",  "`X10:", "`Y+2:",   "`G5,5:", "`D45,4:", "`E:",
                                          "`H:",   "`L:",   "``",    "`q",      "\x06" "A", "\x0bW", "\x0b[1E",
                                          "\x07",  "\x1a",  "\x18",  "`S:",    "\x0b]068"};

std::string RandomDisplayFile(unsigned seed) {
  std::mt19937 random(seed);
  const std::vector<const std::vector<std::string>*> families = {&kPlain, &kPlain, &kAnsi, &kAvatar, &kInline};
  std::string text;
  while (text.size() < 2000) {
    const auto& family = *families[random() % families.size()];
    text += family[random() % family.size()];
  }
  return text;
}

// Random cuts of the text, between 1 and 40 bytes each.
std::vector<std::string> RandomPieces(const std::string& text, unsigned seed) {
  std::mt19937 random(seed * 7919 + 1);
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = 1 + random() % 40;
    pieces.push_back(text.substr(at, length));
    at += length;
  }
  return pieces;
}

struct Outcome {
  std::string sent;
  Screen screen;
  std::pair<int, int> cursor;
  std::uint8_t textAttr;
  std::uint8_t remoteAttr;
};

Outcome Written(Emulation emulation, const std::vector<std::string>& statements) {
  OutputDoor d(StartedDoorBuilder().Emulation(emulation).Node(7).CallerName("Ann Other"));
  for (const std::string& statement : statements) DoorWrite(d.door, statement);
  return {d.Sent(), d.screen(), d.Cursor(), d.textAttr(), d.remoteAttr()};
}

void ExpectSame(const Outcome& got, const Outcome& whole, const char* how) {
  EXPECT_EQ(got.sent, whole.sent) << how;
  EXPECT_EQ(DumpScreen(got.screen), DumpScreen(whole.screen)) << how;
  EXPECT_EQ(got.screen, whole.screen) << how << ": the attributes differ";
  EXPECT_EQ(got.cursor, whole.cursor) << how;
  EXPECT_EQ(got.textAttr, whole.textAttr) << how;
  EXPECT_EQ(got.remoteAttr, whole.remoteAttr) << how;
}

struct CutsCase {
  Emulation emulation;
  unsigned seed;  // of the display file and of its cuts
};
std::string CutsCaseName(const CutsCase& c) {
  return std::string(EmulationName(c.emulation)) + "Seed" + std::to_string(c.seed);
}
void PrintTo(const CutsCase& c, std::ostream* os) { *os << CutsCaseName(c); }

std::vector<CutsCase> AllCutsCases() {
  std::vector<CutsCase> cases;
  for (Emulation emulation : {Emulation::Plain, Emulation::Ansi, Emulation::Avatar})
    for (unsigned seed = 1; seed <= 8; ++seed) cases.push_back({emulation, seed});
  return cases;
}

class OutputRoadCutsTest : public ::testing::TestWithParam<CutsCase> {};

TEST_P(OutputRoadCutsTest, WholeByteAtATimeAndInPiecesEndAlike) {
  const auto [emulation, seed] = GetParam();
  const std::string text = RandomDisplayFile(seed);
  std::vector<std::string> bytes;
  for (char ch : text) bytes.emplace_back(1, ch);

  const Outcome whole = Written(emulation, {text});
  ASSERT_FALSE(whole.sent.empty());
  ExpectSame(Written(emulation, bytes), whole, "a byte at a time");
  ExpectSame(Written(emulation, RandomPieces(text, seed)), whole, "in random pieces");
}

INSTANTIATE_TEST_SUITE_P(RandomFiles, OutputRoadCutsTest, ::testing::ValuesIn(AllCutsCases()),
                         [](const auto& rowInfo) { return CutsCaseName(rowInfo.param); });

}  // namespace
