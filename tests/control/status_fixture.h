// Test support for the status line: a started door with the real status
// line behind the page seam, a full caller record, the BBS's colours and a
// PAGESTAT.RA, and rows built by column for comparing whole screen rows.
// Columns and rows count from 0.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "control/control_fixture.h"
#include "control/status_line.h"

namespace control_test {

inline constexpr std::uint8_t kStatusAttr = 0x1E;  // yellow on blue
inline constexpr std::uint8_t kAlertAttr = 0x4C;   // light red on red

// An 80-character row of blanks with each text placed at its column.
inline std::string RowOf(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row(80, ' ');
  for (const auto& [column, text] : pieces) row.replace(static_cast<std::size_t>(column), text.size(), text);
  return row;
}

// Node 3's caller at 2400 baud with the status line drawn by the kit in
// the BBS's colours, on a terminal a test names.
inline StartedDoorBuilder StatusCallOfAnyTerminal() {
  return RemoteCall()
      .StatusPages(ShowStatusPage)
      .BbsDir("")
      .Node(3)
      .StatusColours(14, 1, 12, 4)
      .Baud(2400)
      .CallerName("Ann Lee")
      .CallerLocation("Leeds")
      .Security(100)
      .SysopNext();
}
// The same caller with ANSI and AVATAR both.
inline StartedDoorBuilder StatusCall() { return StatusCallOfAnyTerminal().AnsiAndAvatar(); }

class StatusTest : public ControlTest {
 protected:
  explicit StatusTest(const StartedDoorBuilder& options = StatusCall()) : ControlTest(options) {
    SetPagingMode("3");
    SetToday(1997, 12, 31, 13, 7);
  }

  void SetPagingMode(const std::string& line) { vs.dir.Write("PageStat.RA", line + "\r\n"); }
  void SetToday(int year, int month, int day, int hour = 12, int minute = 0) {
    const LocalDateTime when{.year = year, .month = month, .day = day, .hour = hour, .minute = minute};
    vs.clock.SetNow(when);
  }
  // Draws the page even when it is the one in use.
  void Draw(std::uint8_t page) { ShowStatusPage(door, static_cast<std::uint8_t>(page + kForcedRedraw)); }
  std::string Row(int row) const { return vs.console.screen().RowText(row); }
  std::uint8_t AttrAt(int column, int row) const { return vs.console.screen().at(column, row).attr; }
  std::uint8_t Page() const { return door.call.exitInfo.get(exitinfo::statusLine); }
};

}  // namespace control_test
