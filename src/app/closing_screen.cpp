// The closing screen. Screen columns and rows count from 1.
#include "app/closing_screen.h"

#include "lifecycle/door.h"
#include "app/closing_logo.h"
#include "app/listings_draw.h"
#include "control/activity_log.h"
#include "control/key_input.h"
#include "term/door_output.h"
#include "term/screen_control.h"
#include "util/unwind_to_exit.h"

namespace {

constexpr int kLogoColumn = 19;
constexpr int kRowAboveLogo = 8;  // logo row n is screen row 8 + n
constexpr int kTitleColumn = 40;
constexpr int kTitleRow = 8;
constexpr int kCreditEndColumn = 40;  // where the credit's last shown character stays
constexpr int kCreditRow = 12;
constexpr std::uint16_t kStepPause = 100;
constexpr std::uint16_t kFinalPause = 1000;

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kLightGreen = 10;
constexpr std::uint8_t kYellow = 14;

void DrawLogo(Door& door) {
  SetForeground(door, kWhite);
  int row = kRowAboveLogo;
  for (const Text& line : ClosingLogo()) {
    StartOwnRow(door);
    WriteAt(door, kLogoColumn, ++row, line.view());
  }
}

void DrawTitle(Door& door) {
  SetForeground(door, kLightGreen);
  StartOwnRow(door);
  WriteAt(door, kTitleColumn, kTitleRow, kClosingTitle);
}

// The first k characters, ending in the same column each time, so the text
// pushes out to the left as it grows.
void GrowCredit(Door& door) {
  const int length = static_cast<int>(kClosingCredit.size());
  for (int k = 1; k <= length; ++k) {
    SetForeground(door, kYellow);
    WriteAt(door, kCreditEndColumn + 1 - k, kCreditRow, kClosingCredit.substr(0, static_cast<std::size_t>(k)));
    DoorDelay(door, k == length ? kFinalPause : kStepPause);
  }
}

}  // namespace

void ShowClosingScreen(Door& door) {
  ClearScreen(door);
  if (DrawsTopDown(door)) {
    // Nothing cleared the screen: a blank row sets the closing screen off,
    // and its rows come in order, the title above the logo and the credit
    // on a row of its own below.
    StartOwnRow(door);
    DoorWriteLine(door);
    DrawTitle(door);
    DrawLogo(door);
    StartOwnRow(door);
  } else {
    DrawLogo(door);
    DrawTitle(door);
  }
  GrowCredit(door);
  // The BBS goes on at the start of a row.
  StartOwnRow(door);
  WriteLogLine(door, "User Quits vOSK's Tv-Vantor");
  EndDoor(0);
}
