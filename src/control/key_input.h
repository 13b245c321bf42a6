// Key input from the sysop's keyboard and the caller, merged; every wait of
// the door is a loop over PollKeys. An extended key is NUL and its code.
#pragma once

#include <cstdint>

#include "util/text.h"

class DoorControl;

bool PollKeys(DoorControl& door);
std::uint8_t GetKey(DoorControl& door);
void FlushKeys(DoorControl& door);
std::uint8_t GetKeyFrom(DoorControl& door, const Text& keys);
void DoorDelay(DoorControl& door, std::uint16_t milliseconds);
// DoorDelay that ends as soon as a key waits, which it leaves waiting: true
// when one does. A screen that animates while it waits for a key acts on the
// key when it comes rather than at the end of the step.
bool DelayUntilKey(DoorControl& door, std::uint16_t milliseconds);
bool DefaultInactivityHook(DoorControl& door, std::uint16_t idleMinutes);
