// Finding the BBS and reading its configuration. Each file's first name is
// tried in the start directory and the second in the BBS directory; the two
// names differ only in letter case, which the path resolver ignores.
#include "call/bbs_detection.h"

#include <memory>
#include <optional>
#include <string>

#include "call/console_message.h"
#include "call/door_call.h"
#include "call/door32_record.h"
#include "call/dos_paths.h"
#include "call/record_file.h"
#include "platform/files/files.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
bool EntryExists(DoorCall& door, const Text& pattern) {
  DirEntry found;
  return door.platform.files.FindFirst(pattern.view(), dos_attr::kAnyEntry, found) == dos_error::kNone;
}

Text EnvironmentText(DoorCall& door, const Text& name) {
  return Text(door.platform.process.GetEnv(name.view()).value_or(""));
}

// Reads the start directory's copy, else the BBS directory's, into image.
template <typename Image>
bool ReadConfigFile(DoorCall& door, const Text& startName, const Text& bbsName, Image& image) {
  std::unique_ptr<FileHandle> file;
  if (OpenFirstForReading(door, {door.call.startDir + startName, door.call.bbsDir + bbsName},
                          Share::DenyWrite, file) != dos_error::kNone) {
    return false;
  }
  ReadBlock(*file, image.bytes());
  return true;
}

// The reason and the places looked in, for the sysop.
std::string WhatWasNotFound(DoorCall& door) {
  const std::string door32 = "no DOOR32.SYS naming a caller at " + Door32Path(door).str();
  if (!door.call.namedDoor32.empty()) return "No BBS system detected: " + door32;
  const std::optional<std::string> ra = door.platform.process.GetEnv("RA");
  const std::string configPlaces =
      door.call.startDir.str() + " or " + (ra && !ra->empty() ? *ra + " (RA)" : "the directory RA names (RA is not set)");
  if (door.call.configLoaded) return "Incompatible Remote Access version: CONFIG.RA in " + configPlaces + " is older than 2.00";
  return "No BBS system detected: no CONFIG.RA in " + configPlaces + ", and " + door32;
}
}  // namespace

bool FileExistsHere(DoorCall& door, const Text& fileName, const Text& envName) {
  if (EntryExists(door, door.call.startDir + fileName)) return true;
  return EntryExists(door, AddBackslash(EnvironmentText(door, envName)) + fileName);
}

void ReadBbsConfig(DoorCall& door) {
  if (ReadConfigFile(door, "Config.Ra", "Config.RA", door.call.bbsConfig)) {
    door.call.configLoaded = true;
  } else {
    WriteConsoleLine(door, "\xfe Error opening CONFIG.RA!");
  }
  door.call.bbsDir = AddBackslash(door.call.bbsConfig.get(config::systemDir));
  if (!door.call.bbsConfig.get(config::multiLine)) door.call.exitInfoPath = ExpandPath(door, door.call.bbsDir + "EXITINFO.BBS");
  if (door.call.bbsConfig.get(config::version) < config::kLowestVersion) {
    door.call.bbsKind = BbsKind::None;
    return;
  }
  if (!ReadConfigFile(door, "Modem.Ra", "Modem.RA", door.call.modemConfig)) {
    WriteConsoleLine(door, "\xfe Error opening MODEM.RA");
  }
}

void FindRemoteAccess(DoorCall& door) {
  door.call.bbsKind = BbsKind::None;
  if (!door.call.namedDoor32.empty() || !FileExistsHere(door, "Config.RA", "RA")) return;
  door.call.bbsKind = BbsKind::RemoteAccess;
  Text ra = EnvironmentText(door, "RA");
  if (!ra.empty()) door.call.bbsDir = AddBackslash(ra);
  ReadBbsConfig(door);
}

void RunFurtherDetectors(DoorCall& door, std::int16_t count, const std::function<bool(std::int16_t index)>& detect) {
  while (door.call.bbsKind == BbsKind::None && door.call.detectorIndex < count) {
    ++door.call.detectorIndex;
    if (detect(door.call.detectorIndex)) door.call.bbsKind = BbsKind::Other;
  }
}

void EndWithoutBbs(DoorCall& door) {
  door.call.detectorIndex = 0;
  WriteConsoleLine(door, door.call.configLoaded ? " \xfe Incompatible Remote Access version"
                                                : " \xfe No BBS system detected, halting !");
  door.platform.process.ReportStartFailure(WhatWasNotFound(door));
  EndDoor(0);
}

BbsKind FoundBbs(const DoorCall& door) { return door.call.bbsKind; }

std::int16_t FindingDetector(const DoorCall& door) { return door.call.detectorIndex; }
