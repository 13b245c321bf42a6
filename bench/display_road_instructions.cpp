// The door's own work per byte of a large ANSI display file, counted by
// callgrind rather than timed, so two builds compare on a busy machine: the
// door runs under valgrind for a large file and for a small one, and the
// difference of the instructions, over the difference of the sizes, is what
// each further byte costs on the road to a --stdio, socket or AVATAR caller.
// Usage: display_road_instructions BUILD_DIR SOURCE_DIR OUT_DIR [MEGABYTES] [BEFORE_BUILD_DIR]
#include "display_road_door.h"

namespace {

using namespace bench;

struct ChannelCase {
  Channel channel;
  const char* name;
};

constexpr ChannelCase kChannels[] = {
    {Channel::Stdio, "--stdio"},
    {Channel::Socket, "socket"},
    {Channel::AvatarOnSocket, "AVATAR"},
    {Channel::AvatarFileOnSocket, "AVATAR-file"},
};

// The instructions a callgrind run counted, from the totals line of its file.
double Instructions(const std::string& outFile) {
  std::ifstream in(outFile);
  double total = 0;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) total = std::atof(line.c_str() + 8);
  return total;
}

double InstructionsToShow(const std::string& installation, Channel channel, const std::string& outFile) {
  const std::vector<std::string> callgrind = {"/usr/bin/valgrind", "--tool=callgrind", "--quiet",
                                              "--callgrind-out-file=" + outFile};
  if (SecondsToShow(installation, channel, callgrind, 600) == 0) return 0;
  return Instructions(outFile);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: display_road_instructions BUILD_DIR SOURCE_DIR OUT_DIR [MEGABYTES] [BEFORE_BUILD_DIR]\n");
    return 2;
  }
  const std::string build = argv[1], source = argv[2], out = argv[3];
  const double megabytes = argc > 4 ? std::atof(argv[4]) : 4;
  const std::string before = argc > 5 ? argv[5] : "";
  const std::string large = DisplayFile(static_cast<std::size_t>(megabytes * 1e6));
  const std::string small = DisplayFile(static_cast<std::size_t>(megabytes * 1e6 / 8));
  // An AVATAR file for the AVATAR caller, as an AVATAR BBS has them.
  const std::string largeAvatar = AvatarDisplayFile(static_cast<std::size_t>(megabytes * 1e6));
  const std::string smallAvatar = AvatarDisplayFile(static_cast<std::size_t>(megabytes * 1e6 / 8));

  std::vector<std::pair<std::string, std::string>> doors;
  if (!before.empty()) doors.emplace_back("before", before);
  doors.emplace_back("this build", build);

  std::printf("instructions per byte of a %.1f MB display file (callgrind, large file less one of an eighth):\n",
              static_cast<double>(large.size()) / 1e6);
  for (const ChannelCase& c : kChannels) {
    std::printf("  %s caller:\n", c.name);
    for (std::size_t d = 0; d < doors.size(); ++d) {
      const bool avatarFile = c.channel == Channel::AvatarFileOnSocket;
      const bool avatar = c.channel == Channel::AvatarOnSocket || avatarFile;
      double counted[2] = {};
      const std::string* files[2] = {avatarFile ? &smallAvatar : &small, avatarFile ? &largeAvatar : &large};
      const double extraBytes = static_cast<double>(files[1]->size() - files[0]->size());
      for (int size = 0; size < 2; ++size) {
        const std::string installation = InstallDoor(build, source, doors[d].second, avatar, *files[size]);
        const std::string label = doors[d].first == "before" ? "before" : "this-build";
        const std::string outFile = out + "/callgrind." + label + "." + c.name + (size ? ".large" : ".small");
        counted[size] = InstructionsToShow(installation, c.channel, outFile);
        Run("rm -rf '" + installation + "'");
      }
      const bool measured = counted[0] > 0 && counted[1] > 0;
      std::printf("    %-11s %8.1f instructions per byte\n", doors[d].first.c_str(),
                  measured ? (counted[1] - counted[0]) / extraBytes : 0.0);
    }
  }
  return 0;
}
