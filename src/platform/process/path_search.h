// Finding a program named without a slash the way a shell does, through the
// directories of PATH, so the door knows the path the BBS started it by.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The first "<dir>/<name>" along searchPath that is an executable file,
// made absolute against startDir with links left as they are (an empty
// entry is the current directory; no PATH at all is the system's default
// search path). Empty when none is.
std::string FindOnSearchPath(std::string_view name, std::optional<std::string_view> searchPath,
                             std::string_view startDir);
