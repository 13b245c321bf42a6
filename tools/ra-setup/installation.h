// The installation plan: every directory, file, link and copy the fixture
// writer makes, built whole before anything is written, so a refused request
// leaves the disk untouched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings.h"
#include "writers.h"

namespace ra_setup {

struct PlannedFile {
  std::string path;  // host path
  Bytes bytes;
};

struct PlannedLink {
  std::string target;
  std::string path;
};

struct Plan {
  std::vector<std::string> directories;
  std::vector<PlannedFile> files;
  // Files left out on request: a copy from an earlier run would mislead the door.
  std::vector<std::string> removed;
  std::optional<PlannedLink> doorLink;
  std::string copyFrom, copyTo;  // the door's display and listings files
  std::string environment;       // what --print-env prints
};

Plan BuildPlan(const Settings& settings);

}  // namespace ra_setup
