// The caller's line as the door drives it: a FOSSIL-style port number
// (255 = no port) over the platform's Link, with sending suppressed in local
// mode and without carrier. The door's FOSSIL operations keep the names door
// programs know them by; the rest are named for what the door does with the
// caller's line, so that they do not read as calls of Link's own methods.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "util/text.h"

class DoorTerminal;

inline constexpr std::uint16_t kNoFossilPort = 255;

void SetFossilPort(DoorTerminal& door, std::uint16_t port);
// Ends the door ("Unable to initialize fossil driver!!", three bells, exit
// code 0) when the line cannot be opened.
void InitFossil(DoorTerminal& door);
void DeinitFossil(DoorTerminal& door);
std::uint16_t LineStatus(DoorTerminal& door);
bool CarrierPresent(DoorTerminal& door);
bool ByteWaiting(DoorTerminal& door);
// A byte the last status poll read waits: asks the line nothing.
bool CallerByteSeenByPoll(DoorTerminal& door);
std::uint8_t ReceiveByte(DoorTerminal& door);
void SendByte(DoorTerminal& door, std::uint8_t byte);
void SendText(DoorTerminal& door, const Text& text);
// Any run of bytes, as one send: the carrier is looked at once for the run.
void SendCallerBytes(DoorTerminal& door, std::string_view bytes);
// Waits while the line has carrier and output still to send. Gives up when
// the door is asked to stop, when the caller's time runs out meanwhile, and
// when the line has taken nothing for 30 seconds: that caller is hung up.
void WaitOutputDrained(DoorTerminal& door);
// The same wait, which also ends as soon as stopWaiting (asked once a tick,
// where it may poll keys and run the watch) answers true.
void WaitOutputDrainedOrStopped(DoorTerminal& door, const std::function<bool()>& stopWaiting);
void PurgeOutput(DoorTerminal& door);
// When the line next wants to be looked at by the watch's poll, from now
// (nothing: it does not), for the door's one wait, on a remote line:
// output it had no room for is tried again at the next tick;
std::optional<std::chrono::nanoseconds> HeldOutputRetryDueIn(DoorTerminal& door);
// a modem's carrier, which can drop without the line becoming readable, is
// looked at each second.
std::optional<std::chrono::nanoseconds> CarrierLookDueIn(DoorTerminal& door);
// While a drain sleeps in the door's one wait: when it looks at the line
// again, at the next tick; nothing otherwise.
std::optional<std::chrono::nanoseconds> DrainLookDueIn(DoorTerminal& door);
// A drain reads no keys nor caller bytes: one left waiting ends each wait
// at once. True when the wait just ended before the drain's tick without
// the line taking anything, even once given its queued bytes again: the
// wait then sleeps out the tick rather than spin.
bool DrainWokenForNothing(DoorTerminal& door);
void SetDtr(DoorTerminal& door, bool raise);
