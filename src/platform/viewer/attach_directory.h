// Where a headless door's attach socket lives: a directory that only the
// door's own user can enter, and in it one socket per node.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace attach {

// The directories to look in, first choice first: $XDG_RUNTIME_DIR/tvvantor
// when that variable names an absolute path, then /tmp/tvvantor-<uid>.
// xdgRuntimeDir may be null. A door serves in the first; a viewer tries
// each, since a BBS may start the door without the sysop's login variables.
std::vector<std::string> AttachDirectories(const char* xdgRuntimeDir, uid_t uid);

// "node<N>.sock" inside `directory`.
std::string AttachSocketPath(const std::string& directory, int node);

// Whether `directory` is fit to hold an attach socket: a real directory
// (not a symbolic link) owned by `uid` that no other user can enter. Empty
// when it is; otherwise why not, for the sysop.
std::string CheckAttachDirectory(const std::string& directory, uid_t uid);

// Creates the directory with mode 0700 when it is missing, then checks it.
// A directory that exists but fails the check is left alone: it is not
// ours to change. Empty on success, otherwise why not.
std::string PrepareAttachDirectory(const std::string& directory, uid_t uid);

}  // namespace attach
