// USERON.BBS, the table of callers on line (one 214-byte record per line of
// the BBS, record 0 first), shared by every node and so opened without a
// sharing restriction.
#pragma once

class DoorCall;

// Finds the caller's record by name (exact, letter case counted; the last
// match wins) and takes its node number; a missing file is skipped.
void FindUserOnEntry(DoorCall& door);
// Writes the caller's USERON.BBS record back in place with the caller's name,
// alias and location; writes nothing when the caller had no record there.
void RewriteUserOn(DoorCall& door);
