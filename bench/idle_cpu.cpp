// Idle-wait benchmark: how much CPU a door uses while it only waits, giving
// up its time slice in a loop as the key wait does, with nothing to read.
// Usage: idle_cpu [SECONDS]; exits 1 when the wait used more than 1% of a CPU.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/linux_clock.h"
#include "platform/linux_multitasker.h"
#include "platform/linux_process.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  const double runFor = argc > 1 ? std::atof(argv[1]) : 3.0;
  LinuxProcess process(argv[0]);
  LinuxClock clock(process);
  LinuxMultitasker multitasker(clock);

  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  const std::int32_t ticksStart = clock.Ticks();
  long calls = 0;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < runFor &&
         !process.TerminationRequested()) {
    multitasker.GiveTimeSlice();
    ++calls;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  const double share = 100.0 * cpu / wall;
  std::printf("idle wait: %ld time slices, %d ticks in %.2f s; CPU %.1f ms (%.3f%% of one CPU)\n", calls,
              clock.Ticks() - ticksStart, wall, cpu * 1000.0, share);
  return share <= 1.0 ? 0 : 1;
}
