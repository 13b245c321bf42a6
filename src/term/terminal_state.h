// TerminalState: what the terminal layer keeps of the caller's screen and its
// own output device between writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "util/text.h"

struct TerminalState {
  // The attribute the caller's terminal is known to have (the local one is
  // the console's own), and the AVATAR insert mode.
  std::uint8_t remoteAttr = 0x07;
  bool avatarInsert = false;
  // NODE<n>.RA was shown but could not be deleted: it is not shown again.
  bool nodeMessagesKept = false;
  // Its lines are being shown: a clear screen among them shows none again.
  bool showingNodeMessages = false;

  // Door output device: whether it carries the write statements yet, and the
  // keys that stop output (a NUL in front: output is stopped).
  bool doorDeviceInstalled = false;
  Text stopKeys;

  // The caller's line, by FOSSIL numbering (0 = COM1; 255 = no port); the
  // break on a purge is read from the modem record.
  std::uint16_t fossilPort = 255;
  // While WaitOutputDrainedOrStopped sleeps in the door's one wait: the tick it began at (it
  // looks at the line again at the next) and the output then still queued.
  std::optional<std::int32_t> drainTickBefore;
  std::size_t drainQueuedBefore = 0;
};
