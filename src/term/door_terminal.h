// DoorTerminal: the terminal layer's context: the texts' with the caller's
// screen state and the output road's interpreters.
#pragma once

#include <cstdint>

#include "term/output_road.h"
#include "term/terminal_state.h"
#include "texts/door_texts.h"

class Door;

// Where a lower layer of the kit must call a higher one, the higher one's
// routine is installed here when the kit initialises (InstallUpwardCalls), so
// the lower layer links without it: the output device waits for keys and
// polls input between chunks and gives the time to the door's one wait while
// it waits for a stop key, an inline code pauses, waits for Enter, shows a
// file or runs a command, a hot key shows a file. Each is set for the whole
// life of the door.
struct UpwardCalls {
  bool (*pollKeys)(Door&) = nullptr;
  std::uint8_t (*getKey)(Door&) = nullptr;
  void (*giveTimeSlice)(Door&) = nullptr;
  std::uint8_t (*getKeyFrom)(Door&, const Text& keys) = nullptr;
  void (*doorDelay)(Door&, std::uint16_t milliseconds) = nullptr;
  void (*runCommand)(Door&, const Text& line) = nullptr;
  std::uint8_t (*displayFile)(Door&, const Text& name, const Text& stopKeys, std::uint8_t paging) = nullptr;
};

class DoorTerminal : public DoorTexts {
 public:
  using DoorTexts::DoorTexts;

  TerminalState terminal;
  // The interpreters of the output road, each with its state between writes.
  OutputRoad road;
  UpwardCalls above;
};
