// The start-up check that the door may save into its listing. Every node
// writes the listings files, their lock and their temporaries as the user the
// BBS runs it as; a door directory given to another user would otherwise be
// found out only when a caller's new programme is refused.
#pragma once

class Door;

// For each place a save would be refused (the door's directory, a listings
// file, the directory a linked listings file lies in): "New programmes cannot
// be saved: user USER may not write PATH" in the activity log and on standard
// error. The call goes on: the caller can still read the listing.
void CheckListingsWritable(Door& door);
