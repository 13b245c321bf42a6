// Paths, command lines and environments of doorhost's installation.
#include "host_layout.h"

namespace {

// A speed other than 0 makes the call a remote one; the socket is the line.
constexpr const char* kGuestSpeed = "38400";

// The fixture writer's option for the guests' terminal; AVATAR callers
// have ANSI as well, as the writer's default.
const char* TerminalOption(const std::string& emulation) {
  if (emulation == "plain") return "--no-ansi";
  if (emulation == "avatar") return "--avatar";
  return "--ansi";
}

}  // namespace

std::string HostLayout::NodeDir(int node) const { return guestsRoot + "/NODE" + std::to_string(node); }
std::string HostLayout::DoorProgram() const { return doorDir + "/tvvantor"; }
std::string HostLayout::UserOnPath() const { return systemDir + "/USERON.BBS"; }
std::string HostLayout::ListingPath() const { return doorDir + "/TvProg.Dat"; }

HostLayout LayoutOf(const std::string& root) {
  return {root, root + "/RA", root + "/DOOR", root + "/nodes"};
}

GuestCaller GuestOn(int node) {
  const std::string number = std::to_string(node);
  return {"Guest " + number, "Guest" + number, "Telnet node " + number};
}

std::vector<std::string> InstallationCommand(const HostOptions& options, const HostLayout& layout,
                                             bool copyDoorFiles) {
  // No drop files and no caller on line: the shared installation is only
  // the BBS; the callers come and go on the nodes.
  std::vector<std::string> command = {options.raSetupBinary, layout.root, "--door", options.doorBinary,
                                      "--no-exitinfo", "--no-dorinfo", "--caller-useron-line", "0"};
  if (copyDoorFiles && !options.doorFiles.empty()) {
    command.push_back("--door-files");
    command.push_back(options.doorFiles);
  }
  return command;
}

std::vector<std::string> GuestDropFilesCommand(const HostOptions& options, const HostLayout& layout, int node) {
  const GuestCaller guest = GuestOn(node);
  // The system files of this root are never read (RA names the shared
  // system directory), so the writer leaves out what it can.
  return {options.raSetupBinary, layout.guestsRoot, "--node", std::to_string(node),
          "--name", guest.name, "--alias", guest.alias, "--location", guest.location,
          "--baud", kGuestSpeed, TerminalOption(options.emulation), "--time-left", std::to_string(options.timeLeft),
          "--no-config", "--no-modem", "--no-useron", "--no-language", "--no-limits", "--no-pagestat"};
}

std::vector<std::string> DoorCommand(const HostOptions& options, const HostLayout& layout) {
  std::vector<std::string> command = {layout.DoorProgram(), "--socket", std::to_string(kDoorSocketFd)};
  if (options.charset == "utf8") command.push_back("--utf8");
  if (options.charset == "auto") command.insert(command.end(), {"--charset", "auto"});
  return command;
}

std::vector<std::string> DoorEnvironment(const HostLayout& layout, const std::vector<std::string>& inherited) {
  std::vector<std::string> environment;
  for (const std::string& entry : inherited) {
    if (!entry.starts_with("RA=")) environment.push_back(entry);
  }
  environment.push_back("RA=" + layout.systemDir);
  return environment;
}
