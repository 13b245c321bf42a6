// Removing the attach socket on the ways out that skip destructors: exit()
// from anywhere, and the fatal signals whose handling is still the default.
// A killed door (SIGKILL) leaves its socket; the next door replaces it.
#pragma once

#include <sys/types.h>

#include <string>

namespace attach {

// Remembers the socket this process bound, so an exit or a fatal signal
// removes it. Only the process that bound it removes it: a child of the
// door (an external program that fails to start) leaves it alone.
void RemoveSocketOnExit(const std::string& path, dev_t device, ino_t inode);
// The socket is gone already (the server removed it): nothing to do at exit.
void ForgetSocketOnExit();

}  // namespace attach
