// Which symbolic links the door follows to a file it rewrites. Every node's
// user may write the door's directory, so a link there may be anyone's: it
// is followed only when it belongs to the door's own user or to the owner of
// the directory that holds it, as the kernel's protected-symlinks rule does
// for sticky directories (this directory need not be sticky).
#pragma once

#include <string>

// Follows `host` through every link in its last component, each one checked
// as above. Returns true with the path the chain ends at (which may not
// exist); false with `refusal` naming the link and why it was not followed.
bool FollowTrustedLinks(const std::string& host, std::string& end, std::string& refusal);
