// The viewer protocol: frames survive any split of the stream, cell updates
// carry exactly the changes (and apply to give the door's screen), malformed
// input from a peer is refused rather than trusted. Columns and rows count
// from 0.
#include "platform/pure/attach_protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/console_test_screen.h"

namespace {

using attach::ApplyCells;
using attach::Cursor;
using attach::EncodeCells;
using attach::EncodeFrame;
using attach::Frame;
using attach::FrameReader;
using attach::FrameType;

std::vector<Frame> ReadAll(FrameReader& reader) {
  std::vector<Frame> frames;
  while (std::optional<Frame> frame = reader.Next()) frames.push_back(*frame);
  return frames;
}

TEST(AttachFrameTest, StreamSplitAtEveryByteGivesTheSameFrames) {
  const std::string big(5000, '\xB0');
  const std::string stream = EncodeFrame(FrameType::Welcome, "\x01") + EncodeFrame(FrameType::Bell, "") +
                             EncodeFrame(FrameType::Cells, big) + EncodeFrame(FrameType::Keys, std::string("\0;", 2));
  FrameReader whole;
  whole.Feed(stream);
  const std::vector<Frame> expected = ReadAll(whole);
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(expected[2].type, FrameType::Cells);
  EXPECT_EQ(expected[2].payload, big);
  EXPECT_EQ(expected[3].payload, std::string("\0;", 2));

  FrameReader bytewise;
  std::vector<Frame> frames;
  for (char byte : stream) {
    bytewise.Feed(std::string_view(&byte, 1));
    for (Frame& frame : ReadAll(bytewise)) frames.push_back(frame);
  }
  ASSERT_EQ(frames.size(), expected.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].type, expected[i].type) << i;
    EXPECT_EQ(frames[i].payload, expected[i].payload) << i;
  }
  EXPECT_FALSE(bytewise.Broken());
}

TEST(AttachFrameTest, LengthIsLittleEndianAfterTheType) {
  EXPECT_EQ(EncodeFrame(FrameType::Refused, std::string(0x123, 'x')).substr(0, 3), std::string("R\x23\x01"));
}

struct BrokenStreamCase {
  const char* name;
  std::string bytes;
};
void PrintTo(const BrokenStreamCase& c, std::ostream* os) { *os << c.name; }

class AttachBrokenStreamTest : public ::testing::TestWithParam<BrokenStreamCase> {};

// A peer that does not speak the protocol, or announces more than may be
// buffered, gets nothing through, then or later.
TEST_P(AttachBrokenStreamTest, StreamIsBrokenForGood) {
  FrameReader reader;
  reader.Feed(GetParam().bytes);
  EXPECT_FALSE(reader.Next().has_value());
  EXPECT_TRUE(reader.Broken());
  reader.Feed(EncodeFrame(FrameType::Keys, "a"));
  EXPECT_FALSE(reader.Next().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Streams, AttachBrokenStreamTest,
    ::testing::Values(BrokenStreamCase{"UnknownType", std::string("X\x01\x00" "a", 4)},
                      BrokenStreamCase{"TextFromATerminal", "GET / HTTP/1.0\r\n"},
                      BrokenStreamCase{"LengthPastTheCap", std::string("K\x01\x20", 3)},
                      BrokenStreamCase{"LengthAtMaximum", std::string("C\xFF\xFF", 3)}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(AttachFrameTest, LengthAtTheCapIsAccepted) {
  FrameReader reader;
  reader.Feed(EncodeFrame(FrameType::Cells, std::string(attach::kMaxPayload, 'c')));
  const std::optional<Frame> frame = reader.Next();
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->payload.size(), attach::kMaxPayload);
}

struct ChangeCase {
  const char* name;
  std::function<void(Screen&)> change;
  std::size_t payloadSize;  // cursor (2) + per run 3 + 2 a cell
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class AttachCellsTest : public ::testing::TestWithParam<ChangeCase> {};

// What is sent is only what changed, and applying it to the viewer's copy
// gives the door's screen.
TEST_P(AttachCellsTest, UpdateCarriesTheChangesAndReproducesTheScreen) {
  Screen before;
  Paint(before, 0, 0, "Tv listings", 0x1E);
  Paint(before, 10, 12, "Coronation Street", 0x0E);
  Screen after = before;
  GetParam().change(after);

  const std::string payload = EncodeCells(&before, after, 7, 9);
  EXPECT_EQ(payload.size(), GetParam().payloadSize);
  Screen viewer = before;
  Cursor cursor;
  ASSERT_TRUE(ApplyCells(payload, viewer, cursor));
  EXPECT_EQ(viewer, after);
  EXPECT_EQ(cursor.column, 7);
  EXPECT_EQ(cursor.row, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AttachCellsTest,
    ::testing::Values(
        ChangeCase{"Nothing", [](Screen&) {}, 2},
        ChangeCase{"OneCell", [](Screen& s) { Paint(s, 40, 3, "x"); }, 2 + 3 + 2},
        ChangeCase{"AttributeOnly", [](Screen& s) { s.at(0, 0).attr = 0x9E; }, 2 + 3 + 2},
        ChangeCase{"OneGapBridged", [](Screen& s) { Paint(s, 5, 5, "a b", 0x03); s.at(6, 5) = Cell{}; },
                   2 + 3 + 3 * 2},
        ChangeCase{"TwoGapsMakeTwoRuns", [](Screen& s) { Paint(s, 5, 5, "a"); Paint(s, 8, 5, "b"); },
                   2 + 2 * (3 + 2)},
        ChangeCase{"LastCellOfTheScreen", [](Screen& s) { Paint(s, 79, 24, "z", 0x4F); }, 2 + 3 + 2},
        ChangeCase{"WholeRow", [](Screen& s) { FillRect(s, 0, 23, 79, 23, Cell{'=', 0x70}); }, 2 + 3 + 160},
        ChangeCase{"StatusLineRows", [](Screen& s) { FillRect(s, 0, 23, 79, 24, Cell{'#', 0x70}); },
                   2 + 2 * (3 + 160)}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(AttachCellsFullTest, UnknownViewerGetsEveryCellWithinOneFrame) {
  Screen screen;
  for (int row = 0; row < Screen::kRows; ++row)
    for (int column = 0; column < Screen::kColumns; ++column)
      screen.at(column, row) = Cell{static_cast<std::uint8_t>(row * 80 + column), static_cast<std::uint8_t>(row)};
  const std::string payload = EncodeCells(nullptr, screen, 79, 24);
  EXPECT_LE(payload.size(), attach::kMaxPayload);
  Screen viewer;
  Cursor cursor;
  ASSERT_TRUE(ApplyCells(payload, viewer, cursor));
  EXPECT_EQ(viewer, screen);
  EXPECT_EQ(cursor.column, 79);
  EXPECT_EQ(cursor.row, 24);
}

struct MalformedCellsCase {
  const char* name;
  std::string payload;
};
void PrintTo(const MalformedCellsCase& c, std::ostream* os) { *os << c.name; }

class AttachMalformedCellsTest : public ::testing::TestWithParam<MalformedCellsCase> {};

// Nothing from the wire may reach past the 80x25 cells.
TEST_P(AttachMalformedCellsTest, Refused) {
  Screen screen;
  Cursor cursor{3, 4};
  EXPECT_FALSE(ApplyCells(GetParam().payload, screen, cursor));
  EXPECT_EQ(cursor.column, 3);
  EXPECT_EQ(cursor.row, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, AttachMalformedCellsTest,
    ::testing::Values(MalformedCellsCase{"Empty", ""}, MalformedCellsCase{"CursorOnly1Byte", std::string("\x01", 1)},
                      MalformedCellsCase{"CursorColumn80", std::string("\x50\x00", 2)},
                      MalformedCellsCase{"CursorRow25", std::string("\x00\x19", 2)},
                      MalformedCellsCase{"RunOnRow25", std::string("\x00\x00\x00\x19\x01" "a\x07", 7)},
                      MalformedCellsCase{"RunPastColumn80", std::string("\x00\x00\x4F\x00\x02" "a\x07" "b\x07", 9)},
                      MalformedCellsCase{"RunOfNoCells", std::string("\x00\x00\x00\x00\x00", 5)},
                      MalformedCellsCase{"CutRun", std::string("\x00\x00\x00\x00\x02" "a\x07" "b", 8)},
                      MalformedCellsCase{"CutRunHeader", std::string("\x00\x00\x00\x00", 4)}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct KeysCase {
  const char* name;
  std::string keys;
  std::string kept;
};
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class AttachSanitiseKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(AttachSanitiseKeysTest, KeepsWholeKeysOnly) { EXPECT_EQ(attach::SanitiseKeys(GetParam().keys), GetParam().kept); }

INSTANTIATE_TEST_SUITE_P(
    Keys, AttachSanitiseKeysTest,
    ::testing::Values(KeysCase{"PlainAndExtended", std::string("a\0;\0H", 5), std::string("a\0;\0H", 5)},
                      KeysCase{"LoneNulAtTheEndDropped", std::string("ab\0", 3), "ab"},
                      KeysCase{"NulNulIsOneKey", std::string("\0\0", 2), std::string("\0\0", 2)},
                      KeysCase{"CutAtTheCap", std::string(80, 'k'), std::string(attach::kMaxKeysPerFrame, 'k')},
                      // 63 plain keys then an extended one: the pair would pass 64, so it goes whole.
                      KeysCase{"PairNotSplitAtTheCap", std::string(63, 'k') + std::string("\0;", 2),
                               std::string(63, 'k')}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
