// CallRecord: what the door knows of the call from the BBS's files and the
// command line: the directories, the BBS's configuration, the caller's record
// and node. Its own layer's routines fill it as start-up asks (call_start,
// bbs_detection, door32_record and the record files' readers) and make the
// changes the layers above ask for while the call runs (exit_info_changes);
// the layers above read it, and the caller's record goes back to the BBS at
// the end.
#pragma once

#include <cstdint>

#include "call/bbs_files.h"
#include "call/exit_info.h"
#include "util/text.h"

enum class BbsKind : std::uint8_t { RemoteAccess = 0, Other = 1, None = 2 };

struct CallRecord {
  // Directories and paths, each ending in a separator where the name says so.
  Text programDir;     // the program's directory, ending with its separator
  Text startDirPlain;  // current directory at start, no trailing separator
  // Where the BBS's files for this node are read: startDirPlain through
  // AddBackslash, or the directory --drop-file names when the BBS starts
  // the door in the door's own directory.
  Text startDir;
  Text namedDoor32;    // --drop-file's DOOR32.SYS when it named the file itself; Remote Access is then not looked for
  Text bbsDir;         // BBS system directory with a trailing backslash
  Text exitInfoPath;
  // programDir + "KEMO.LOG" whole: the configuration's log field, where the
  // default also goes, holds 60 characters and would cut a long door directory.
  Text defaultLogPath;

  // BBS and configuration.
  BbsKind bbsKind = BbsKind::None;
  bool configLoaded = false;
  ConfigImage bbsConfig;
  ModemImage modemConfig;
  // Which BBS detector found the call: 0 is Remote Access's own files.
  std::int16_t detectorIndex = 0;

  // The caller and the call.
  ExitInfoRecord exitInfo;
  bool exitInfoLoaded = false;
  bool exitInfoWritten = false;
  bool localMode = false;
  std::uint8_t comPort = 0;
  std::uint8_t nodeNumber = 1;
  std::int32_t userOnIndex = 0;
  bool userOnFound = false;  // a USERON.BBS record carries the caller's name
  UserOnRecord userOn;
  bool ansiOn = false;
  bool avatarOn = false;

  // The door has started: the caller's record is read and the output goes to the caller.
  bool started = false;
};
