// Drawing a status-line page into the local screen and fitting the output
// window around it. DirectWrite positions count from 0, console window and
// cursor positions from 1.
#include "control/status_line.h"

#include "call/exit_info_changes.h"
#include "control/direct_write.h"
#include "control/multitasker_support.h"
#include "control/status_pages.h"
#include "control/door_control.h"
#include "util/text_ops.h"

namespace {
constexpr std::uint8_t kLightGreyOnBlack = 0x07;
constexpr std::uint8_t kBlink = 0x80;
constexpr std::uint8_t kWantsChatColumn = 56;
// 1-based console lines: the last the door writes in while a status line is
// shown, and the screen's last.
constexpr int kLastOutputLine = 23;
constexpr int kLastScreenLine = 25;

std::uint8_t ColourPair(const DoorControl& door, U8Field foreground, U8Field background) {
  const ConfigImage& c = door.call.bbsConfig;
  return static_cast<std::uint8_t>(c.get(foreground) + 16 * c.get(background));
}

// The door's text stays where it is: only the window changes, and a cursor
// that would now be under the status line is lifted to the window's last line.
void FitOutputWindow(Console& console, std::uint8_t page) {
  const int x = console.WhereX();
  int y = console.WhereY();
  if (page == kNoStatusPage) {
    console.Window(1, 1, Screen::kColumns, kLastScreenLine);
  } else {
    if (y > kLastOutputLine) y = kLastOutputLine;
    console.Window(1, 1, Screen::kColumns, kLastOutputLine);
  }
  console.GotoXY(x, y);
}
}  // namespace

std::uint8_t StatusColour(const DoorControl& door) {
  return ColourPair(door, config::statusForeground, config::statusBackground);
}

std::uint8_t AlertColour(const DoorControl& door) {
  return ColourPair(door, config::alertForeground, config::alertBackground);
}

void ShowStatusPage(DoorControl& door, std::uint8_t page) {
  const ExitInfoRecord& x = door.call.exitInfo;
  const std::uint8_t shown = x.get(exitinfo::statusLine);
  if (page == shown) return;
  if (page > kForcedRedraw) page = static_cast<std::uint8_t>(page - kForcedRedraw);
  if (page == 0 || page > kNoStatusPage) return;

  const StatusPageLines lines = BuildStatusPage(door, page);
  Console& console = door.platform.console;
  const std::uint8_t attr = console.TextAttr();
  console.SetTextAttr(page == kNoStatusPage ? kLightGreyOnBlack : StatusColour(door));
  // Page 10 over page 10 has nothing to blank.
  if (page != kNoStatusPage || shown != kNoStatusPage) {
    DirectWrite(console, 0, kStatusRow1, PadRightSpaces(lines.first, kStatusWidth));
    DirectWrite(console, 0, kStatusRow2, PadRightSpaces(lines.second, kStatusWidth));
  }
  if (page == 1 && x.get(exitinfo::wantChat)) {
    console.SetTextAttr(AlertColour(door) | kBlink);
    DirectWrite(console, kWantsChatColumn, kStatusRow2, "[WANTS CHAT]");
  }
  console.SetTextAttr(attr);
  FitOutputWindow(console, page);
  SetStatusPageShown(door, page);
}

void WriteStatusRow(DoorControl& door, std::uint8_t row, const Text& text) {
  Console& console = door.platform.console;
  const std::uint8_t attr = console.TextAttr();
  console.SetTextAttr(StatusColour(door));
  DirectWrite(console, 0, row, PadRightSpaces(text, kStatusWidth));
  console.SetTextAttr(attr);
}

std::uint8_t WaitForLocalKey(DoorControl& door) {
  Console& console = door.platform.console;
  while (!console.KeyPressed()) WaitForLocalInput(door);
  return console.ReadKey();
}
