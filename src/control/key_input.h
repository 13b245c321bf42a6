// Key input from the sysop's keyboard and the caller, merged; every wait of
// the door is a loop over PollKeys. An extended key is NUL and its code.
#pragma once

#include <cstdint>

#include "util/text.h"

class Door;

bool PollKeys(Door& door);
std::uint8_t GetKey(Door& door);
void FlushKeys(Door& door);
std::uint8_t GetKeyFrom(Door& door, const Text& keys);
void DoorDelay(Door& door, std::uint16_t milliseconds);
bool DefaultInactivityHook(Door& door, std::uint16_t idleMinutes);
