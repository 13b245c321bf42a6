// Finding the BBS and reading its configuration. Each file's first name is
// tried in the start directory and the second in the BBS directory; the two
// names differ only in letter case, which the path resolver ignores.
#include "lifecycle/detect_bbs.h"

#include <memory>
#include <optional>
#include <string>

#include "call/console_message.h"
#include "lifecycle/door.h"
#include "lifecycle/door32_detect.h"
#include "call/dos_paths.h"
#include "call/record_file.h"
#include "platform/files/files.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
bool EntryExists(Door& door, const Text& pattern) {
  DirEntry found;
  return door.platform.files.FindFirst(pattern.view(), dos_attr::kAnyEntry, found) == dos_error::kNone;
}

Text EnvironmentText(Door& door, const Text& name) {
  return Text(door.platform.process.GetEnv(name.view()).value_or(""));
}

// Reads the start directory's copy, else the BBS directory's, into image.
template <typename Image>
bool ReadConfigFile(Door& door, const Text& startName, const Text& bbsName, Image& image) {
  std::unique_ptr<FileHandle> file;
  if (OpenFirstForReading(door, {door.state.startDir + startName, door.state.bbsDir + bbsName},
                          Share::DenyWrite, file) != dos_error::kNone) {
    return false;
  }
  ReadBlock(*file, image.bytes());
  return true;
}

// The reason and the places looked in, for the sysop.
std::string WhatWasNotFound(Door& door) {
  const DoorState& s = door.state;
  const std::string door32 = "no DOOR32.SYS naming a caller at " + Door32Path(door).str();
  if (!s.namedDoor32.empty()) return "No BBS system detected: " + door32;
  const std::optional<std::string> ra = door.platform.process.GetEnv("RA");
  const std::string configPlaces =
      s.startDir.str() + " or " + (ra && !ra->empty() ? *ra + " (RA)" : "the directory RA names (RA is not set)");
  if (s.configLoaded) return "Incompatible Remote Access version: CONFIG.RA in " + configPlaces + " is older than 2.00";
  return "No BBS system detected: no CONFIG.RA in " + configPlaces + ", and " + door32;
}

// The further detectors of the table, in order, after Remote Access.
void RunFurtherDetectors(Door& door) {
  DoorState& s = door.state;
  const std::int16_t count = std::min<std::int16_t>(s.detectorCount, DoorState::kMaxDetectors);
  while (s.bbsKind == BbsKind::None && s.detectorIndex < count) {
    ++s.detectorIndex;
    const BbsDetector& detector = s.bbsDetectors[static_cast<std::size_t>(s.detectorIndex)];
    if (detector.detect != nullptr && detector.detect(door)) s.bbsKind = BbsKind::Other;
  }
}
}  // namespace

bool FileExistsHere(Door& door, const Text& fileName, const Text& envName) {
  if (EntryExists(door, door.state.startDir + fileName)) return true;
  return EntryExists(door, AddBackslash(EnvironmentText(door, envName)) + fileName);
}

void ReadBbsConfig(Door& door) {
  DoorState& s = door.state;
  if (ReadConfigFile(door, "Config.Ra", "Config.RA", s.bbsConfig)) {
    s.configLoaded = true;
  } else {
    WriteConsoleLine(door, "\xfe Error opening CONFIG.RA!");
  }
  s.bbsDir = AddBackslash(s.bbsConfig.get(config::systemDir));
  if (!s.bbsConfig.get(config::multiLine)) s.exitInfoPath = ExpandPath(door, s.bbsDir + "EXITINFO.BBS");
  if (s.bbsConfig.get(config::version) < config::kLowestVersion) {
    s.bbsKind = BbsKind::None;
    return;
  }
  if (!ReadConfigFile(door, "Modem.Ra", "Modem.RA", s.modemConfig)) {
    WriteConsoleLine(door, "\xfe Error opening MODEM.RA");
  }
}

void DetectBbs(Door& door) {
  DoorState& s = door.state;
  s.bbsKind = BbsKind::None;
  // A DOOR32.SYS named on the command line is the BBS's word on this call.
  if (s.namedDoor32.empty() && FileExistsHere(door, "Config.RA", "RA")) {
    s.bbsKind = BbsKind::RemoteAccess;
    Text ra = EnvironmentText(door, "RA");
    if (!ra.empty()) s.bbsDir = AddBackslash(ra);
    ReadBbsConfig(door);
  }
  if (s.bbsKind == BbsKind::None) RunFurtherDetectors(door);
  if (s.bbsKind == BbsKind::None) {
    s.detectorIndex = 0;
    WriteConsoleLine(door, s.configLoaded ? " \xfe Incompatible Remote Access version"
                                          : " \xfe No BBS system detected, halting !");
    door.platform.process.ReportStartFailure(WhatWasNotFound(door));
    EndDoor(0);
  }
}
