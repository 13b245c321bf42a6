// The cursor position report taken out of a caller's bytes: what is given
// back, in order, and the column of each report caught, whether the
// introducers are held (the answer is due) or passed on at once (it is late).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/cursor_report_catcher.h"

namespace {

struct Caught {
  std::string released;
  std::vector<int> columns;
  bool holding = false;
};

Caught Catch(const std::string& bytes, bool late) {
  CursorReportCatcher catcher;
  if (late) catcher.PassIntroducers();
  Caught caught;
  for (char c : bytes) {
    if (const std::optional<int> column = catcher.Feed(static_cast<std::uint8_t>(c))) caught.columns.push_back(*column);
    while (const std::optional<std::uint8_t> byte = catcher.TakeReleased()) caught.released += static_cast<char>(*byte);
  }
  caught.holding = catcher.Holding();
  return caught;
}

struct CatchCase {
  const char* name;
  std::string in;
  std::string released;      // while the answer is due
  std::string lateReleased;  // once it is late: a report's ESC "[" went on before it was known
  std::vector<int> columns;
};
void PrintTo(const CatchCase& c, std::ostream* os) { *os << c.name; }

class CatchTable : public ::testing::TestWithParam<CatchCase> {};

TEST_P(CatchTable, GivesBackEverythingButTheReport) {
  for (bool late : {false, true}) {
    const Caught caught = Catch(GetParam().in, late);
    EXPECT_EQ(caught.released, late ? GetParam().lateReleased : GetParam().released) << (late ? "late" : "due");
    EXPECT_EQ(caught.columns, GetParam().columns) << (late ? "late" : "due");
    EXPECT_FALSE(caught.holding);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CursorReportCatcher, CatchTable,
    ::testing::Values(CatchCase{"ReportAlone", "\x1b[24;2R", "", "\x1b[", {2}},
                      CatchCase{"KeysAround", "ab\x1b[1;3Rc", "abc", "ab\x1b[c", {3}},
                      CatchCase{"CursorKeyIsNoReport", "\x1b[A\x1b[1;80R", "\x1b[A", "\x1b[A\x1b[", {80}},
                      CatchCase{"OtherFinalByte", "\x1b[1;2~", "\x1b[1;2~", "\x1b[1;2~", {}},
                      CatchCase{"NoColumnDigits", "\x1b[1;R", "\x1b[1;R", "\x1b[1;R", {}},
                      CatchCase{"NoRowDigits", "\x1b[;2R", "\x1b[;2R", "\x1b[;2R", {}},
                      // A terminal's numbers run to three digits; more is no answer.
                      CatchCase{"FourDigitColumn", "\x1b[1;1000R", "\x1b[1;1000R", "\x1b[1;1000R", {}},
                      CatchCase{"EscapeRestartsTheReport", "\x1b\x1b[5;2R", "\x1b", "\x1b\x1b[", {2}},
                      CatchCase{"BrokenReportThenARealOne", "\x1b[5\x1b[5;3R", "\x1b[5", "\x1b[5\x1b[", {3}},
                      CatchCase{"TwoReports", "\x1b[1;2R\x1b[1;3R", "", "\x1b[\x1b[", {2, 3}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// While the answer is due everything from ESC is held; once it is late the
// introducers go on at once and only the numbers are held.
TEST(CursorReportCatcher, HoldsIntroducersOnlyWhileTheAnswerIsDue) {
  Caught due = Catch("\x1b[12", false);
  EXPECT_EQ(due.released, "");
  EXPECT_TRUE(due.holding);
  Caught late = Catch("\x1b[12", true);
  EXPECT_EQ(late.released, "\x1b[");
  EXPECT_TRUE(late.holding);

  // Turning late gives the held introducers back; the numbers stay held and
  // the rest of the report still goes.
  CursorReportCatcher catcher;
  for (char c : std::string("\x1b[12;")) catcher.Feed(static_cast<std::uint8_t>(c));
  catcher.PassIntroducers();
  std::string released;
  while (const std::optional<std::uint8_t> byte = catcher.TakeReleased()) released += static_cast<char>(*byte);
  EXPECT_EQ(released, "\x1b[");
  EXPECT_EQ(catcher.Feed('2'), std::nullopt);
  EXPECT_EQ(catcher.Feed('R'), 2);
  EXPECT_FALSE(catcher.HasReleased());

  // A report no longer waited for: what is held goes back.
  CursorReportCatcher abandoned;
  for (char c : std::string("\x1b[3;")) abandoned.Feed(static_cast<std::uint8_t>(c));
  abandoned.ReleaseAll();
  released.clear();
  while (const std::optional<std::uint8_t> byte = abandoned.TakeReleased()) released += static_cast<char>(*byte);
  EXPECT_EQ(released, "\x1b[3;");
  EXPECT_FALSE(abandoned.Holding());
}

}  // namespace
