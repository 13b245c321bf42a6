// Test support for the door's lifecycle: a BBS installation on disk (RA/ the
// system directory, NODE1/ the start directory, DOOR/ the program directory)
// built from record images, and a door on the virtual platform started in it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lifecycle/door.h"
#include "lifecycle/run_door.h"
#include "support/started_door.h"
#include "support/temp_dir.h"

namespace door_test {

inline std::string Bytes(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Record images of a working installation, changed by each test before Write.
struct Installation {
  TempDir dir;
  ConfigImage config;
  ModemImage modem;
  ExitInfoRecord exitInfo;

  Installation() {
    dir.MakeDir("RA");
    dir.MakeDir("RA/SEMA");
    dir.MakeDir("NODE1");
    dir.MakeDir("DOOR");
    config.set(config::version, 0x0200);
    config.set(config::systemDir, Text(RaDir()));
    config.set(config::logPath, Text(RaDir() + "/RA.LOG"));
    config.set(config::multiLine, true);
    config.set(config::semaphoreDir, Text(RaDir() + "/SEMA"));
    for (std::size_t i = 0; i < modem.kSize; ++i) modem.bytes()[i] = static_cast<std::uint8_t>(i * 7);
    exitInfo.set(exitinfo::user::name, "Joe Caller");
    exitInfo.set(exitinfo::user::handle, "Joe");
    exitInfo.set(exitinfo::user::location, "Leeds");
    exitInfo.set(exitinfo::timeLimit, 60);
    exitInfo.set(exitinfo::statusLine, 1);
  }

  std::string RaDir() const { return dir / "RA"; }
  std::string NodeDir() const { return dir / "NODE1"; }
  std::string DoorDir() const { return dir / "DOOR"; }

  void WriteConfig(std::string_view where = "RA") const {
    dir.Write(std::string(where) + "/CONFIG.RA", Bytes(config.bytes()));
  }
  void WriteModem(std::string_view where = "RA") const {
    dir.Write(std::string(where) + "/MODEM.RA", Bytes(modem.bytes()));
  }
  // EXITINFO.BBS where a multi-line system keeps it (the start directory).
  void WriteExitInfo(std::string_view where = "NODE1") const {
    dir.Write(std::string(where) + "/EXITINFO.BBS", Bytes(exitInfo.bytes()));
  }
  void WriteDorInfo(std::string_view fourthLine, std::string_view where = "NODE1") const {
    dir.Write(std::string(where) + "/DORINFO1.DEF",
              "Test BBS\r\nSYSOP\r\nNAME\r\n" + std::string(fourthLine) + "\r\n19200 BAUD,N,8,1\r\n");
  }
  void WriteUserOn(const std::vector<UserOnRecord>& records) const {
    std::string bytes;
    for (const UserOnRecord& r : records) bytes += Bytes(r.bytes());
    dir.Write("RA/USERON.BBS", bytes);
  }
  // Everything a local call on a multi-line system needs.
  void WriteAll() const {
    WriteConfig();
    WriteModem();
    WriteExitInfo();
    WriteDorInfo("COM1");
    WriteUserOn({UserOn("Joe Caller", 1)});
    WriteLanguage();
  }
  // Language 1 without a .RAL file of its own: the built-in texts, quietly.
  void WriteLanguage(std::string_view where = "RA") const {
    dir.Write(std::string(where) + "/LANGUAGE.RA", std::string(466, '\0'));
  }

  static UserOnRecord UserOn(std::string_view name, std::uint8_t line) {
    UserOnRecord r;
    for (std::size_t i = 0; i < r.kSize; ++i) r.bytes()[i] = static_cast<std::uint8_t>(0xA0 + line + i);
    r.set(useron::name, Text(name));
    r.set(useron::line, line);
    return r;
  }
  std::string Log() const { return dir.Read("RA/RA.LOG"); }
  // The caller's record as the door left it in `where` (written back, or as
  // the test wrote it when the door wrote nothing).
  ExitInfoRecord ExitInfoIn(std::string_view where = "NODE1") const {
    const std::string bytes = dir.Read(std::string(where) + "/EXITINFO.BBS");
    ExitInfoRecord record;
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.kSize), record.bytes().begin());
    return record;
  }

  // A door on the virtual platform about to start in this installation's
  // node directory, from the program in its door directory.
  StartedDoorBuilder DoorBuilder() const {
    return StartedDoorBuilder()
        .BeforeStart()
        .CurrentDir(NodeDir())
        .ProgramPath(DoorDir() + "/tvvantor")
        .Env("RA", RaDir());
  }
};

// The time the fixture's calls happen at.
inline constexpr LocalDateTime kCallTime{.year = 1997, .month = 12, .day = 25, .hour = 14, .minute = 5, .second = 9};

// A door on the virtual platform, started in the installation's node directory.
class DoorFixture : public ::testing::Test {
 protected:
  int Run(MainBlockRoutine mainBlock) { return RunDoor(door, mainBlock); }
  // What the door wrote to its console before the output device, as the
  // headless console copied it to standard error.
  std::string Messages() { return vp.console().StandardError(); }

  Installation inst;
  StartedDoor started{inst.DoorBuilder().Now(kCallTime)};
  VirtualPlatform& vp = started.vp;
  Door& door = started.door;
};

}  // namespace door_test
