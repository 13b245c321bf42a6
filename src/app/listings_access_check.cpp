// Asking the file system, before the call, whether a save could succeed.
#include "app/listings_access_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/listings_files.h"
#include "control/activity_log.h"
#include "lifecycle/door.h"

void CheckListingsWritable(Door& door) {
  Process& process = door.platform.process;
  Files& files = door.platform.files;
  std::vector<std::string> refused;
  const auto note = [&refused](const std::string& path) {
    if (std::find(refused.begin(), refused.end(), path) == refused.end()) refused.push_back(path);
  };
  // The lock file is made here, and KEMO.LOG when the BBS names no log.
  if (const std::string dir = process.DoorDirectory(); !files.DirectoryWritable(dir)) note(dir + "/");
  for (const Text& path : ListingsFilePaths(door)) {
    std::string at;
    // A missing file is the load's run-time error, not a question of rights.
    if (files.CheckReplaceable(path.view(), at) == dos_error::kAccessDenied) note(at.empty() ? path.str() : at);
  }
  for (const std::string& path : refused) {
    const std::string message = "New programmes cannot be saved: user " + process.UserName() + " may not write " + path;
    WriteLogLine(door, Text(message));
    process.ReportStartWarning(message);
  }
}
