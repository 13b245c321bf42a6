// Fuzz target: arbitrary text written by a started door, through the whole
// output road: the AVATAR mirror, the inline codes, the serial link, the
// ANSI mirror and the local screen, in the emulation the input picks.
//
// Input: byte 0 bits 0-1 pick the emulation (0 plain, 1 ANSI, 2 and 3
// AVATAR), bit 2 allows the command code; byte 1 gives the length of each
// write statement (1 to 256); the rest is the text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "lifecycle/door.h"
#include "lifecycle/start_door.h"
#include "fuzz_bbs.h"
#include "term/door_output.h"

namespace {

// Waits on the caller (a pause code, a page of a display) get an Enter now
// and then; a text that keeps the door waiting regardless ends with the line.
constexpr int kPollsPerEnter = 16;

fuzz::Installation& Bbs() {
  static fuzz::Installation installation({"--baud", "19200", "--inline-commands"});
  return installation;
}

struct Writing {
  bool ansi = false;
  bool avatar = false;
  bool commands = false;
  std::size_t statementLength = 1;
  std::string_view text;
} writing;

void WriteEverything(Door& door) {
  StartDoor(door);
  door.call.ansiOn = writing.ansi;
  door.call.avatarOn = writing.avatar;
  door.call.bbsConfig.set(config::inlineCommandsAllowed, writing.commands);
  for (std::size_t at = 0; at < writing.text.size(); at += writing.statementLength) {
    DoorWrite(door, writing.text.substr(at, writing.statementLength));
  }
}

void CheckCursor(fuzz::FuzzDoor& door) {
  VirtualConsole& console = door.vp.console();
  const int x = console.WhereX(), y = console.WhereY();
  if (x < 1 || x > 80 || y < 1 || y > 25) {
    fuzz::Finding("local cursor off the screen at " + std::to_string(x) + "," + std::to_string(y));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int emulation = data[0] & 3;
  writing.ansi = emulation == 1;
  writing.avatar = emulation >= 2;
  writing.commands = (data[0] & 4) != 0;
  writing.statementLength = std::size_t{data[1]} + 1;
  writing.text = fuzz::Chars(std::span(data + 2, size - 2));

  fuzz::Installation& bbs = Bbs();
  bbs.Restore();
  fuzz::FuzzDoor door(bbs);
  door.onPoll = [](VirtualLink& link, int polls) {
    if (polls % kPollsPerEnter == 0 && link.InputWaiting() == 0) link.QueueInput("\r");
  };
  door.Run(WriteEverything);
  CheckCursor(door);
  return 0;
}
