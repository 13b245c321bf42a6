// The caller's serial link as the door sees it: a FOSSIL-style port number
// (255 = no port) over the platform's Link, with sending suppressed in local
// mode and without carrier.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/text.h"

class Door;

inline constexpr std::uint16_t kNoFossilPort = 255;

void SetFossilPort(Door& door, std::uint16_t port);
// Ends the door ("Unable to initialize fossil driver!!", three bells, exit
// code 0) when the line cannot be opened.
void InitFossil(Door& door);
void DeinitFossil(Door& door);
std::uint16_t LineStatus(Door& door);
bool CarrierPresent(Door& door);
bool ByteWaiting(Door& door);
std::uint8_t ReceiveByte(Door& door);
void SendByte(Door& door, std::uint8_t byte);
void SendText(Door& door, const Text& text);
// Any run of bytes, as one send: the carrier is looked at once for the run.
void SendBytes(Door& door, std::string_view bytes);
void WaitOutputDrained(Door& door);
void PurgeOutput(Door& door);
void SetDtr(Door& door, bool raise);
