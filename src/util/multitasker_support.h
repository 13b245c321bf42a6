// Multitasker support: finding out at start whether a multitasker shares the
// machine, and giving back idle time while the door only waits.
#pragma once

class Door;

// Runs once at program start, before the kit initialises. No multitasker of
// the DOS kind exists on Linux, so desqviewPresent is always false, and the
// local screen is the console's own Screen: there is no screen segment to
// choose.
void DetectMultitasker(Door& door);

// Called in every pass of the door's waiting loops. Hands the idle time to
// the platform, which sleeps until a key or a caller byte may be waiting or
// the next timer tick is due, so a waiting door uses no processor time and
// still answers at once.
void GiveTimeSlice(Door& door);
