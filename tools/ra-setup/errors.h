// The two ways the fixture writer fails: a request it cannot carry out as
// asked (a bad option, a path too long for its field) and a failed write.
#pragma once

#include <stdexcept>
#include <string>

namespace ra_setup {

inline constexpr int kExitWriteFailed = 1;
inline constexpr int kExitUsage = 2;

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace ra_setup
