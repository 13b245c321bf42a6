// Entry point: the command line names how the BBS hands over the caller's
// line; everything else the door finds from the BBS's files.
#include <cstdio>
#include <string_view>

#include "app/main_block.h"
#include "lifecycle/door.h"
#include "lifecycle/run_door.h"
#include "platform/line/command_line.h"
#include "platform/line/connect_back.h"
#include "platform/linux_platform.h"
#include "platform/process/program_identity.h"
#include "platform/process/start_failure_log.h"
#include "platform/viewer/attach_client.h"

namespace {
constexpr int kUsageError = 2;
// No caller to serve: the BBS is told so, unlike the ends of a call (0).
constexpr int kConnectFailed = 1;

std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find('\n')); }
}  // namespace

int main(int argc, char** argv) {
  const char* argv0 = argc > 0 ? argv[0] : "tvvantor";
  CommandLine command = ParseCommandLine(argc, argv);
  if (command.helpAsked) return PrintAnswer(UsageText());
  if (command.versionAsked) return PrintAnswer(VersionText());
  if (!command.ok()) {
    std::fputs(command.error.c_str(), stderr);
    if (!command.error.ends_with('\n')) std::fputc('\n', stderr);
    AppendStartFailureLog(DoorDirectoryFromCommandLine(argv0, command.options.doorDir), FirstLine(command.error));
    return kUsageError;
  }
  if (command.options.attachNode != 0) return RunAttachClient(command.options.attachNode);
  if (command.options.connect) {
    const ConnectResult connected = ConnectBack(*command.options.connect);
    if (connected.fd < 0) {
      TellStartFailure(connected.problem);
      AppendStartFailureLog(DoorDirectoryFromCommandLine(argv0, command.options.doorDir), connected.problem);
      return kConnectFailed;
    }
    command.options.socketFd = connected.fd;
  }
  LinuxPlatform platform(command.options, argv0);
  Door door(platform.platform());
  return RunDoor(door, MainBlock);
}
