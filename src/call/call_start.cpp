// The call's record before the BBS's files are read.
#include "call/call_start.h"

#include "call/door_call.h"
#include "call/dos_paths.h"
#include "util/pad_trim.h"

void InitialiseCallRecord(DoorCall& door) {
  CallRecord& call = door.call;
  call.programDir = DirectoryOf(Text(door.platform.process.ProgramPath()));
  // The whole directory, not a DOS-length prefix of it: a cut Linux path
  // would name another directory (another node's, say) for the drop files.
  call.startDirPlain = Text(door.platform.process.CurrentDir());
  call.startDir = AddBackslash(call.startDirPlain);
  call.comPort = 0;
  call.nodeNumber = 1;
}

void ResetCallRecordForStart(DoorCall& door) {
  CallRecord& call = door.call;
  call.configLoaded = false;
  call.exitInfoLoaded = false;
  call.exitInfoPath = ExpandPath(door, call.startDir + "EXITINFO.BBS");
  call.exitInfo.Clear();
  call.bbsConfig.Clear();
  call.modemConfig.Clear();
  // Reading CONFIG.RA replaces these defaults with the BBS's own values.
  call.defaultLogPath = call.programDir + "KEMO.LOG";
  call.bbsConfig.set(config::logPath, call.defaultLogPath.substr(0, config::logPath.width));
  call.bbsConfig.set(config::statusBackground, 7);
  call.bbsConfig.set(config::alertForeground, 7);
  call.ansiOn = true;
}

void MarkCallStarted(DoorCall& door) { door.call.started = true; }

bool CallStarted(const DoorCall& door) { return door.call.started; }

void TakeEmulationFromRecord(DoorCall& door) {
  CallRecord& call = door.call;
  call.ansiOn = (call.exitInfo.get(exitinfo::user::attribute) & exitinfo::user::kAnsiBit) != 0;
  call.avatarOn = (call.exitInfo.get(exitinfo::user::attribute2) & exitinfo::user::kAvatarBit) != 0;
}

void TakeLocalModeFromRecord(DoorCall& door) { door.call.localMode = door.call.exitInfo.get(exitinfo::baudRate) == 0; }

bool LocalCall(const DoorCall& door) { return door.call.localMode; }
