// The four listings files in the program directory (TvProg.Dat, Tvchan.Dat,
// TvTime.Dat, TvDay.Dat): one column of the listing each, nine lines of
// CR LF text, newest entry first. Every I/O failure is a run-time error.
#pragma once

#include <vector>

#include "lifecycle/door.h"
#include "app/listings.h"
#include "util/text.h"

class Door;

// The lock file that every node takes before it reads or rewrites the
// listings files: beside TvProg.Dat, or beside the file it links to.
inline constexpr const char* kListingsLockName = "TvVantor.Lck";

// Fills the listing from the four files. A line longer than its column keeps
// its first characters; missing lines are empty entries, and so is a missing
// file (logged by name; the next save makes it).
void LoadListings(Door& door, Listing& listing);

// Puts the entry on top of the four files and drops the oldest. The files are
// read again first (another node may have saved since the screen was drawn),
// so `listing` ends up holding what was written. All four are written to
// temporary files and only then renamed into place, under the lock shared by
// all nodes: a failed save leaves all four as they were.
// The entry is logged as added once it is on disk. A save the files refuse
// is no end of the call: the log and the sysop's standard error name the
// file and the system's reason, and false tells the screens to say so.
// The caller has confirmed the entry: should the call end while another
// node holds the lock, the save goes on as SaveNewProgrammeAfterTheCall
// before the end is passed on.
bool SaveNewProgramme(Door& door, const NewProgramme& entry, Listing& listing);
// The save for a call that has already ended: the lock is waited for
// without the call's watch, for up to two minutes (a second when the BBS had
// asked the door to stop), and no longer once the BBS asks the door to stop
// (SIGTERM, SIGHUP); an entry that still cannot be written is logged as lost.
void SaveNewProgrammeAfterTheCall(Door& door, const NewProgramme& entry, Listing& listing);

// "programDir + name" with the name as the files call it.
Text ListingsPath(const Door& door, const Text& name);
// The four files' paths, in the order they are read and written.
std::vector<Text> ListingsFilePaths(const Door& door);
