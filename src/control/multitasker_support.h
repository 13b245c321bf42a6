// Multitasker support: finding out at start whether a multitasker shares the
// machine, and giving back idle time while the door only waits.
#pragma once

class DoorControl;

// Runs once at program start, before the kit initialises. No multitasker of
// the DOS kind exists on Linux (the platform's Multitasker::WantsIdleTime is
// always false), so there is nothing to remember and no idle call to make,
// and the local screen is the console's own Screen: there is no screen
// segment to choose.
void DetectMultitasker(DoorControl& door);

// The door's one wait, called in every pass of its waiting loops, each of
// which polls keys (and so runs the watch) between two waits: sleeps until a
// key, a caller byte or a signal may be waiting or the door's first deadline
// is due (FirstDeadline), so a waiting door uses no processor time, wakes
// only when something is to be done and still answers at once.
void GiveTimeSlice(DoorControl& door);
// The wait of a loop that polls nothing but the local keyboard (before the
// door has started, or a sysop's answer on the status line): the call's
// deadlines are not its to keep, so it sleeps until a key or a signal.
void WaitForLocalInput(DoorControl& door);
