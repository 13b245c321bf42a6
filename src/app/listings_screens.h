// The listings door itself: the listing with its welcome line and menu, the
// entry form, and the way out through the closing screen.
#pragma once

class Door;

// Never returns: the door ends from the closing screen or through the kit
// (time, carrier, inactivity, run-time errors).
[[noreturn]] void RunListingsScreens(Door& door);
