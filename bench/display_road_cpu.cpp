// Where the wall time of the output road goes: for a large and a small ANSI
// display file on each channel, the time from the file's first byte on the
// line to its last beside the door's own processor time, its time waiting to
// run and its sleeps, from the kernel's scheduler figures. The difference of
// the two files is the road alone (start-up and the screen around the file
// cancel out): a road that waits for room on the line or for a processor
// shows wall time well above processor time, and sleeps.
// Usage: display_road_cpu BUILD_DIR SOURCE_DIR [MEGABYTES] [RUNS]
#include <unistd.h>

#include "display_road_door.h"

namespace {

using namespace bench;

struct SchedFigures {
  double onCpuMs = 0, waitingToRunMs = 0, sleeps = 0;
};

// /proc/PID/schedstat: nanoseconds on a processor, nanoseconds runnable but
// waiting for one. Up to date only once the process has slept, so it is read
// while the door sits in its idle wait.
SchedFigures ReadSched(pid_t pid) {
  SchedFigures figures;
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double onCpuNs = 0, waitingNs = 0;
  in >> onCpuNs >> waitingNs;
  figures.onCpuMs = onCpuNs / 1e6;
  figures.waitingToRunMs = waitingNs / 1e6;
  figures.sleeps = WakeUps(pid);
  return figures;
}

struct Sample {
  double wallMs;
  SchedFigures door;
};

Sample ShowOnce(const std::string& installation, Channel channel) {
  Caller caller;
  int keys = -1;
  const pid_t door = StartDoor(installation, channel, caller, keys);
  const std::size_t started = caller.WaitFor("ROAD-START", 0, 60);
  const auto first = Clock::now();
  caller.WaitFor(kRoadEnd, started == std::string::npos ? 0 : started, 60);
  const auto last = Clock::now();
  // Long enough for the door to finish the screen and go to sleep.
  usleep(30000);
  const Sample sample{Ms(last - first), ReadSched(door)};
  StopDoor(door);
  if (keys >= 0) close(keys);
  return sample;
}

struct Medians {
  double wall, onCpu, waiting, sleeps;
};

Medians MediansOf(const std::vector<Sample>& samples) {
  std::vector<double> wall, onCpu, waiting, sleeps;
  for (const Sample& s : samples) {
    wall.push_back(s.wallMs);
    onCpu.push_back(s.door.onCpuMs);
    waiting.push_back(s.door.waitingToRunMs);
    sleeps.push_back(s.door.sleeps);
  }
  return {Quantile(wall, 0.5), Quantile(onCpu, 0.5), Quantile(waiting, 0.5), Quantile(sleeps, 0.5)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: display_road_cpu BUILD_DIR SOURCE_DIR [MEGABYTES] [RUNS]\n");
    return 2;
  }
  const std::string build = argv[1], source = argv[2];
  const double megabytes = argc > 3 ? std::atof(argv[3]) : 4;
  const int runs = argc > 4 ? std::atoi(argv[4]) : 9;
  const double sizes[2] = {megabytes, megabytes / 8};
  const struct {
    Channel channel;
    const char* name;
  } channels[] = {{Channel::Stdio, "--stdio caller"},
                  {Channel::Socket, "socket caller, telnet on"},
                  {Channel::AvatarOnSocket, "AVATAR caller on a socket"}};

  std::printf("medians of %d runs; wall: first byte of the file to its last; the door's figures for its whole run\n",
              runs);
  for (const auto& c : channels) {
    std::string installation[2];
    std::vector<Sample> samples[2];
    for (int k = 0; k < 2; ++k)
      installation[k] = InstallDoor(build, source, build, c.channel == Channel::AvatarOnSocket,
                                    DisplayFile(static_cast<std::size_t>(sizes[k] * 1e6)));
    // Interleaved, so a busy moment of the machine falls on both sizes alike.
    for (int run = 0; run < runs; ++run)
      for (int k = 0; k < 2; ++k) samples[k].push_back(ShowOnce(installation[k], c.channel));
    std::printf("  %s:\n", c.name);
    Medians m[2];
    for (int k = 0; k < 2; ++k) {
      m[k] = MediansOf(samples[k]);
      std::printf("    %5.2f MB: wall %6.2f ms; door on a processor %6.2f ms, waiting for one %5.2f ms, sleeps %.0f\n",
                  sizes[k], m[k].wall, m[k].onCpu, m[k].waiting, m[k].sleeps);
    }
    std::printf("    the road alone (%.2f MB more): wall %6.2f ms, door on a processor %6.2f ms, %.0f sleeps more\n",
                sizes[0] - sizes[1], m[0].wall - m[1].wall, m[0].onCpu - m[1].onCpu, m[0].sleeps - m[1].sleeps);
    for (const std::string& dir : installation) Run("rm -rf '" + dir + "'");
  }
  return 0;
}
