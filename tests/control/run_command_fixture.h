// Test support for external programs: a door started in a BBS installation
// on disk, on virtual services whose process runs a test's own routine in
// place of the program (to move the clock, change EXITINFO.BBS or start a
// real program), with the caller on COM1 of node 2.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lifecycle/door.h"
#include "control/run_command.h"
#include "lifecycle/door_fixture.h"
#include "lifecycle/kit_init.h"
#include "lifecycle/start_door.h"
#include "support/started_door.h"

namespace control_test {

class ProgramProcess : public VirtualProcess {
 public:
  using VirtualProcess::VirtualProcess;
  using Program = std::function<int(const std::vector<std::string>&)>;

  // Runs while the program would; its result is the program's status.
  Program program;

  int Run(const std::vector<std::string>& argv) override {
    const int status = VirtualProcess::Run(argv);
    return program ? program(argv) : status;
  }
};

class RunCommandTest : public ::testing::Test {
 protected:
  RunCommandTest() {
    ExitInfoRecord& x = inst.exitInfo;
    x.set(exitinfo::baudRate, 9600);
    x.set(exitinfo::user::name, "Ann Lee");
    x.set(exitinfo::userRecord, 17);
    x.set(exitinfo::timeLimit, 60);
    x.set(exitinfo::user::elapsed, 5);
    x.set(exitinfo::statusLine, 1);
    x.set(exitinfo::user::attribute, 0x08);  // ANSI
  }

  // Writes the installation and starts the door in it, as the BBS would,
  // with the caller on the port DORINFO1.DEF names (COM0: a local call).
  void Start(std::string_view port = "COM1") {
    WriteInstallation(port);
    KitInitialise(door);
    StartDoor(door);
    link.ClearLog();
  }
  void WriteInstallation(std::string_view port = "COM1") {
    inst.WriteConfig();
    inst.WriteModem();
    inst.WriteExitInfo();
    inst.WriteDorInfo(port);
    inst.WriteUserOn({door_test::Installation::UserOn(inst.exitInfo.get(exitinfo::user::name).str(), 2)});
    inst.WriteLanguage();
  }

  // EXITINFO.BBS as it is on disk now.
  ExitInfoRecord OnDisk() const {
    const std::string bytes = inst.dir.Read("NODE1/EXITINFO.BBS");
    ExitInfoRecord record;
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.kSize), record.bytes().begin());
    return record;
  }
  // Changes EXITINFO.BBS on disk as a program would.
  void ChangeOnDisk(const std::function<void(ExitInfoRecord&)>& change) const {
    ExitInfoRecord record = OnDisk();
    change(record);
    inst.dir.Write("NODE1/EXITINFO.BBS", door_test::Bytes(record.bytes()));
  }

  ExitInfoRecord& x() { return door.call.exitInfo; }

  door_test::Installation inst;
  ProgramProcess process{inst.NodeDir()};
  StartedDoor started{inst.DoorBuilder().Process(process)};
  VirtualClock& clock = started.vp.clock();
  VirtualConsole& console = started.vp.console();
  VirtualLink& link = started.vp.link();
  Door& door = started.door;
};

}  // namespace control_test
