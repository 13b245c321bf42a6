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
// DoorDelay that ends as soon as a key waits, which it leaves waiting: true
// when one does. A screen that animates while it waits for a key acts on the
// key when it comes rather than at the end of the step.
bool DelayUntilKey(Door& door, std::uint16_t milliseconds);
bool DefaultInactivityHook(Door& door, std::uint16_t idleMinutes);
