// Entry point: the command line names how the BBS hands over the caller's
// line; everything else the door finds from the BBS's files.
#include <cstdio>

#include "app/main_block.h"
#include "door/door.h"
#include "platform/attach_client.h"
#include "platform/command_line.h"
#include "platform/linux_platform.h"
#include "platform/program_identity.h"

namespace {
constexpr int kUsageError = 2;
}  // namespace

int main(int argc, char** argv) {
  const CommandLine command = ParseCommandLine(argc, argv);
  if (command.helpAsked) return PrintAnswer(UsageText());
  if (command.versionAsked) return PrintAnswer(VersionText());
  if (!command.ok()) {
    std::fputs(command.error.c_str(), stderr);
    if (!command.error.ends_with('\n')) std::fputc('\n', stderr);
    return kUsageError;
  }
  if (command.options.attachNode != 0) return RunAttachClient(command.options.attachNode);
  LinuxPlatform platform(command.options, argc > 0 ? argv[0] : "tvvantor");
  Door door(platform.platform());
  return RunDoor(door, MainBlock);
}
