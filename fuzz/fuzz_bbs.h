// Shared ground of the fuzz targets: a sample BBS installation written once
// per process by ra-setup and put back as it was before every input, and a
// door on the virtual platform started in it the way a BBS starts it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lifecycle/door.h"
#include "lifecycle/run_door.h"
#include "platform/virtual/virtual_platform.h"

namespace fuzz {

// Stops the target with a message, so libFuzzer keeps the input that got here.
[[noreturn]] void Finding(const std::string& what);

// The installation lives in a private directory with its paths stored as
// DOS paths (drive C: being that directory), so it can be copied as bytes.
class Installation {
 public:
  // ra-setup's options beyond the defaults, e.g. {"--baud", "19200"}.
  explicit Installation(std::vector<std::string> options);
  ~Installation();
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Every file back as ra-setup wrote it; files the door created are removed.
  void Restore();
  // Overwrites (or creates) one file; `relative` counts from the root.
  void Write(const std::string& relative, std::span<const std::uint8_t> bytes) const;
  // What the file holds now; empty when it is missing.
  std::string Read(const std::string& relative) const;

  const std::string& root() const { return root_; }
  std::string NodeDir() const { return root_ + "/NODE1"; }

 private:
  std::string base_;  // the private directory, removed at the end
  std::string root_;  // base_/bbs, drive C:
  std::map<std::string, std::string> files_;
};

// A door with its own virtual platform in the installation's node directory.
// Its caller hangs up after kPollsBeforeHangUp polls of the line or
// kSecondsBeforeHangUp of real time, whichever comes first: a door that keeps
// waiting on the caller ends after a while, as one whose caller gave up, and
// an input that makes the door work for long (AVATAR pattern repeats nest,
// multiplying their text) is cut short at the next poll instead of reading
// as a hang (an ordinary input takes a few milliseconds, these would take
// minutes). A door that stops polling altogether still hangs the target.
class FuzzDoor {
 public:
  static constexpr int kPollsBeforeHangUp = 20000;
  static constexpr double kSecondsBeforeHangUp = 0.5;

  // wrapLine, when given, makes the line the door sees out of vp's own (a
  // wrapper around it, such as the UTF-8 line).
  using LineWrapper = std::function<std::unique_ptr<Link>(VirtualLink& line)>;
  explicit FuzzDoor(const Installation& installation, const LineWrapper& wrapLine = nullptr);

  // Runs at every poll of the line, before the door reads its status, with
  // the number of polls so far: where a target types for its caller.
  std::function<void(VirtualLink& link, int polls)> onPoll;

  // RunDoor with the main block; every end the kit knows is fine, but an
  // exception it did not raise itself or a heap failure is a finding.
  int Run(MainBlockRoutine mainBlock);

  VirtualPlatform vp;

 private:
  std::unique_ptr<Link> wrappedLine_;

 public:
  Platform platform;
  Door door{platform};

 private:
  void Poll();

  int polls_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// The fuzzer's bytes as a view of characters.
inline std::string_view Chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace fuzz
