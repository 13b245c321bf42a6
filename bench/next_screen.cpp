// From the door's start to the next screen after a large display file: the
// built door on a TCP loopback connection (handed over with --socket, as a
// BBS's telnet server does) shows a large ANSI display file as the listing's
// screen, and the time runs from the fork to the listing drawn after it (the
// marquee's text after the file's end), which includes the end-of-display
// drain; beside a plain copy of the same file into a TCP loopback socket.
// Interleaved rounds, medians; optionally a second build beside the first.
// Usage: next_screen BUILD_DIR SOURCE_DIR [MEGABYTES] [ROUNDS] [OTHER_BUILD]

#include "display_road_door.h"

namespace {
using namespace bench;

// One start, in milliseconds from the fork: to the display file's first
// bytes, to its last, and to the listing drawn after it; the last negative
// when it never came.
struct Phases {
  double firstBytes = -1, lastBytes = -1, nextScreen = -1;
};

Phases ToTheNextScreen(const std::string& installation) {
  Phases phases;
  int callerFd = -1, doorFd = -1;
  if (!TcpPair(callerFd, doorFd)) return phases;
  Caller caller;
  const auto start = Clock::now();
  const pid_t pid = StartDoorOnDescriptors(installation, callerFd, doorFd, caller);
  const std::size_t first = caller.WaitFor("ROAD-START", 0, 60);
  phases.firstBytes = Ms(Clock::now() - start);
  const std::size_t end = first == std::string::npos ? first : caller.WaitFor(kRoadEnd, first, 60);
  phases.lastBytes = Ms(Clock::now() - start);
  const std::size_t drawn = end == std::string::npos ? end : caller.WaitFor(kMarqueeText, end, 60);
  const double ms = Ms(Clock::now() - start);
  StopDoor(pid);
  if (drawn != std::string::npos) phases.nextScreen = ms;
  return phases;
}

double PlainCopy(const std::string& bytes) {
  int in = -1, out = -1;
  if (!TcpPair(in, out)) return -1;
  return Ms(CopyThrough(bytes, out, in).took);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: next_screen BUILD_DIR SOURCE_DIR [MEGABYTES] [ROUNDS] [OTHER_BUILD]\n");
    return 2;
  }
  const std::string build = argv[1], source = argv[2];
  const double megabytes = argc > 3 ? std::atof(argv[3]) : 4;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 7;
  std::vector<std::pair<std::string, std::string>> doors;  // label, build
  if (argc > 5) doors.emplace_back("other", argv[5]);
  doors.emplace_back("this build", build);
  const std::string file = DisplayFile(static_cast<std::size_t>(megabytes * 1e6));
  std::vector<std::string> installations;
  for (const auto& door : doors) installations.push_back(InstallDoor(build, source, door.second, false, file));
  // Per door: the whole time, and its three parts (start-up to the file's
  // first bytes, the file on the line, its last bytes to the next screen).
  std::vector<std::vector<double>> doorMs(doors.size()), startMs(doors.size()), fileMs(doors.size()),
      afterMs(doors.size());
  std::vector<double> copyMs;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t d = 0; d < doors.size(); ++d) {
      const Phases p = ToTheNextScreen(installations[d]);
      doorMs[d].push_back(p.nextScreen);
      if (p.nextScreen < 0) continue;
      startMs[d].push_back(p.firstBytes);
      fileMs[d].push_back(p.lastBytes - p.firstBytes);
      afterMs[d].push_back(p.nextScreen - p.lastBytes);
    }
    copyMs.push_back(PlainCopy(file));
  }
  const double plain = Quantile(copyMs, 0.5);
  std::printf("from the door's start to the listing drawn after a %.1f MB ANSI display file, TCP loopback, "
              "median of %d:\n", static_cast<double>(file.size()) / 1e6, rounds);
  for (std::size_t d = 0; d < doors.size(); ++d) {
    const double median = Quantile(doorMs[d], 0.5);
    std::printf("  %-11s %7.1f ms  %5.1fx the plain copy\n", doors[d].first.c_str(), median, median / plain);
    if (startMs[d].empty()) continue;
    std::printf("              of which: start-up to the file's first bytes %.2f ms, the file %.2f ms, "
                "its last bytes to the next screen %.2f ms (medians)\n",
                Quantile(startMs[d], 0.5), Quantile(fileMs[d], 0.5), Quantile(afterMs[d], 0.5));
  }
  std::printf("  plain copy of the file into a TCP loopback socket: %.1f ms\n", plain);
  for (const std::string& dir : installations) Run("rm -rf '" + dir + "'");
  return 0;
}
