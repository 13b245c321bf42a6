// The few path operations of the kit itself: the program's directory from
// its path, and the full-path expansion of a file name. Paths are Texts in the
// BBS's style (backslashes, perhaps a drive letter) or plain Linux paths; the
// platform's resolver accepts both, so they are passed on as they are.
#pragma once

#include "util/text.h"

class DoorCall;

// The path cut back to end with its last separator (backslash or slash), or
// empty when it holds none.
Text DirectoryOf(const Text& path);
// True for a path that names its place from the root: a leading separator or
// a drive letter and colon.
bool IsAbsolutePath(const Text& path);
// An absolute path as it stands; a relative one joined to the current directory.
Text ExpandPath(DoorCall& door, const Text& path);
