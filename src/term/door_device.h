// The door output device: every write statement reaches it as chunks of at
// most 128 characters; each character is mirrored, expanded, sent to the
// caller and shown locally. Also the line input from both keyboards and the
// keys that stop output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/text.h"

class DoorTerminal;

// The size of the run time's text-file buffer: a write statement is processed
// in chunks of this many characters, and a typed line holds two less (its
// CR LF).
inline constexpr std::size_t kDeviceBufferSize = 128;
inline constexpr std::size_t kMaxCallerLine = kDeviceBufferSize - 2;

// Puts the device behind the door's standard output and input. The console's
// copy of messages to standard error stops: from now on the sysop sees
// everything on the local screen.
void InstallDoorDevice(DoorTerminal& door);
// For the exit handler: writes go to the local console again.
void RemoveDoorDevice(DoorTerminal& door);
bool DoorDeviceInstalled(const DoorTerminal& door);

// One write statement through the device: each chunk processed, then one
// poll of the keys.
void WriteStatement(DoorTerminal& door, std::string_view text);
// Processes one chunk; firstOfStatement says whether a centring request at
// its start counts.
void WriteChunk(DoorTerminal& door, std::string_view chunk, bool firstOfStatement);

// Reads one line typed on either keyboard, echoed to both screens; at most
// kMaxCallerLine characters are taken, further ones are ignored.
Text ReadCallerLine(DoorTerminal& door);

// Sets the keys that stop the current output; empty switches them off.
void SetStopKeys(DoorTerminal& door, const Text& keys);
// The keys that stop the current output now (empty: none).
const Text& StopKeys(const DoorTerminal& door);
// While one lives no stop keys are set, and they are back as they were
// when it ends, however it ends: a sysop's hot key writes whole, whatever
// the output it broke into could be stopped by. Unlike SetStopKeys,
// neither change waits for the line to drain.
class StopKeysSetAside {
 public:
  explicit StopKeysSetAside(DoorTerminal& door);
  ~StopKeysSetAside();
  StopKeysSetAside(const StopKeysSetAside&) = delete;
  StopKeysSetAside& operator=(const StopKeysSetAside&) = delete;

 private:
  DoorTerminal& door_;
  Text saved_;
};
// Whether a stop key was pressed (or, with no stop keys set, any key); never waits.
bool StopKeyPressed(DoorTerminal& door);
// Waits for a stop key and returns it; output is on again afterwards.
std::uint8_t WaitForStopKey(DoorTerminal& door);
