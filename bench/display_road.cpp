// The whole output road of the built door: a large ANSI display file shown
// with no paging (the listing screen's own display file), from the first byte
// of the file on the line to its last, to a caller on standard input and
// output, on a socket with telnet, and to an AVATAR caller on a socket (that
// file, and a real AVATAR file of AVATAR codes), each beside a plain copy of
// the same bytes through the same kind of channel in the same run; optionally a second build (the "before") beside the first.
// Usage: display_road BUILD_DIR SOURCE_DIR [MEGABYTES] [RUNS] [BEFORE_BUILD_DIR]

#include "display_road_door.h"

namespace {

using namespace bench;

struct ChannelCase {
  Channel channel;
  const char* name;
  const char* copyName;
};

constexpr ChannelCase kChannels[] = {
    {Channel::Stdio, "--stdio caller (pipes)", "plain copy through a pipe"},
    {Channel::Socket, "socket caller, telnet on", "plain copy into a socket"},
    {Channel::AvatarOnSocket, "AVATAR caller on a socket, telnet on (the ANSI file)", "plain copy into a socket"},
    {Channel::AvatarFileOnSocket, "AVATAR caller on a socket, telnet on, an AVATAR file", "plain copy into a socket"},
};

// Which of a door's installations a channel's caller calls.
int InstallationFor(Channel channel) {
  return channel == Channel::AvatarFileOnSocket ? 2 : channel == Channel::AvatarOnSocket ? 1 : 0;
}

double DoorMegabytesPerSecond(const std::string& installation, Channel channel, std::size_t size) {
  const double seconds = SecondsToShow(installation, channel);
  return seconds > 0 ? static_cast<double>(size) / 1e6 / seconds : 0;
}

// The same bytes written 64 KB at a time into one end of a socket pair or a
// pipe and read at the other, as fast as both ends go.
double CopyMegabytesPerSecond(const std::string& bytes, Channel channel) {
  int pair[2];
  const bool made = channel == Channel::Stdio ? pipe2(pair, O_CLOEXEC) == 0
                                              : socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0;
  if (!made) return 0;
  const int in = channel == Channel::Stdio ? pair[0] : pair[1];
  const int out = channel == Channel::Stdio ? pair[1] : pair[0];
  const PlainCopyTaken copy = CopyThrough(bytes, out, in);
  return static_cast<double>(copy.received) / 1e6 / std::chrono::duration<double>(copy.took).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: display_road BUILD_DIR SOURCE_DIR [MEGABYTES] [RUNS] [BEFORE_BUILD_DIR]\n");
    return 2;
  }
  const std::string build = argv[1], source = argv[2];
  const double megabytes = argc > 3 ? std::atof(argv[3]) : 4;
  const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
  const std::string before = argc > 5 ? argv[5] : "";
  const std::string file = DisplayFile(static_cast<std::size_t>(megabytes * 1e6));
  const std::string avatarFile = AvatarDisplayFile(static_cast<std::size_t>(megabytes * 1e6));

  struct Door {
    std::string label;
    std::string installation[3];  // ANSI caller, AVATAR caller, AVATAR caller with the AVATAR file
  };
  std::vector<Door> doors;
  auto install = [&](const std::string& label, const std::string& doorBuild) {
    Door door{label, {}};
    for (int avatar = 0; avatar < 2; ++avatar)
      door.installation[avatar] = InstallDoor(build, source, doorBuild, avatar, file);
    door.installation[2] = InstallDoor(build, source, doorBuild, true, avatarFile);
    doors.push_back(door);
  };
  if (!before.empty()) install("before", before);
  install("this build", build);

  auto BytesFor = [&](Channel channel) -> const std::string& {
    return channel == Channel::AvatarFileOnSocket ? avatarFile : file;
  };
  std::printf("display file of %.1f MB, no paging, MB/s, median of %d runs (slowest in brackets):\n",
              static_cast<double>(file.size()) / 1e6, runs);
  for (const ChannelCase& c : kChannels) {
    std::vector<std::vector<double>> door(doors.size());
    std::vector<double> copy;
    // Interleaved, so a busy moment of the machine falls on every side alike.
    for (int run = 0; run < runs; ++run) {
      for (std::size_t d = 0; d < doors.size(); ++d)
        door[d].push_back(DoorMegabytesPerSecond(doors[d].installation[InstallationFor(c.channel)], c.channel,
                                                 BytesFor(c.channel).size()));
      copy.push_back(CopyMegabytesPerSecond(BytesFor(c.channel), c.channel));
    }
    const double plain = Quantile(copy, 0.5);
    std::printf("  %s:\n", c.name);
    for (std::size_t d = 0; d < doors.size(); ++d) {
      const double median = Quantile(door[d], 0.5);
      std::printf("    %-11s %8.1f (%.1f)  %6.1fx slower than the plain copy\n", doors[d].label.c_str(), median,
                  Quantile(door[d], 0.0), median > 0 ? plain / median : 0.0);
    }
    std::printf("    %s: %.1f\n", c.copyName, plain);
  }
  for (const Door& d : doors)
    for (const std::string& dir : d.installation) Run("rm -rf '" + dir + "'");
  return 0;
}
