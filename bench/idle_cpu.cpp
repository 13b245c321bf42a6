// Idle cost of a waiting door: the kit on the Linux platform with a caller on
// standard input and output who sends nothing, either waiting for a key
// (GetKey) or pausing in DoorDelay steps, for a given number of seconds.
// Prints the processor time the process used (user + system) and its
// wake-ups (voluntary context switches, as the kernel counts them) to stderr.
//
//   idle_cpu getkey SECONDS   (ends on SIGTERM; the script sends it)
//   idle_cpu delay SECONDS [MS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/key_input.h"
#include "lifecycle/door.h"
#include "platform/linux_platform.h"
#include "term/caller_line.h"
#include "util/unwind_to_exit.h"

namespace {
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Each sleep that ends is one voluntary switch: the door's wake-ups.
long WakeUps() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

// A remote call with plenty of time and no inactivity timeout, as far as
// the kit's start-up would have brought it.
void StartCall(Door& door) {
  door.call.started = true;
  door.call.localMode = false;
  door.keys.inactivityCounting = true;
  door.call.exitInfo.set(exitinfo::baudRate, 19200);
  door.call.exitInfo.set(exitinfo::timeLimit, 600);
  door.call.exitInfo.set(exitinfo::statusLine, 10);
  SetFossilPort(door, 0);
  InitFossil(door);
}

int Usage() {
  std::fputs("usage: idle_cpu getkey SECONDS | idle_cpu delay SECONDS [MS]\n", stderr);
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const bool getKey = std::strcmp(argv[1], "getkey") == 0;
  if (!getKey && std::strcmp(argv[1], "delay") != 0) return Usage();
  const double seconds = std::atof(argv[2]);
  const auto pauseMs = static_cast<std::uint16_t>(argc > 3 ? std::atoi(argv[3]) : 100);

  LineOptions line;
  line.kind = LineKind::Stdio;
  LinuxPlatform platform(line, argv[0]);
  Door door(platform.platform());

  const auto start = std::chrono::steady_clock::now();
  const long wakesAtStart = WakeUps();
  auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  long pauses = 0;
  const char* ending = "time up";
  try {
    StartCall(door);
    if (getKey) {
      GetKey(door);
      ending = "a key arrived";
    } else {
      while (wall() < seconds) {
        DoorDelay(door, pauseMs);
        ++pauses;
      }
    }
  } catch (const DoorEnded& ended) {
    ending = ended.isRunTimeError ? "run-time error" : "the door ended";
  }
  const double cpu = CpuSeconds();
  const double wakesPerSecond = static_cast<double>(WakeUps() - wakesAtStart) / wall();
  if (getKey) {
    std::fprintf(stderr, "getkey: %.1f s waiting (%s), cpu %.3f s, %.2f wake-ups/s\n", wall(), ending, cpu,
                 wakesPerSecond);
  } else {
    std::fprintf(stderr, "delay: %ld pauses of %u ms in %.1f s (%s), cpu %.3f s, %.2f wake-ups/s\n", pauses,
                 pauseMs, wall(), ending, cpu, wakesPerSecond);
  }
  return 0;
}
