// Load benchmark through doorhost: NODES telnet callers connect at once and
// sit on the listing screen (the marquee running) for WINDOW seconds, then all
// open the entry form, sit at its first prompt for WINDOW seconds, and type
// KEYS keys each, a key every 100 ms. Reports the door processes' total
// processor time on the listing and at the prompt, their wake-ups a second
// (voluntary context switches), memory per node, and the time from a key to
// its echo (median, 99th percentile). Processor time is the scheduler's
// count of the time each door ran.
// Usage: doorhost_load BUILD_DIR SOURCE_DIR [NODES] [WINDOW] [KEYS]
#include <arpa/inet.h>
#include <netinet/in.h>

#include <barrier>
#include <cstring>
#include <mutex>
#include <regex>
#include <thread>

#include "doorhost_load_floor.h"
#include "host_bench_support.h"

namespace {

using namespace bench;

struct Host {
  pid_t pid = -1;
  int out = -1;
  std::string pending;
  // The next report line matching, or an empty match after `seconds`.
  std::smatch Next(const std::regex& pattern, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      std::size_t end;
      while ((end = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        std::smatch m;
        if (std::regex_search(line, m, pattern)) {
          lines.push_back(line);
          std::smatch kept;
          std::regex_search(lines.back(), kept, pattern);
          return kept;
        }
      }
      pollfd p{out, POLLIN, 0};
      if (Clock::now() >= deadline || poll(&p, 1, 100) < 0) return {};
      char buffer[4096];
      const ssize_t got = (p.revents & POLLIN) ? read(out, buffer, sizeof buffer) : 0;
      if (got > 0) pending.append(buffer, static_cast<std::size_t>(got));
    }
  }
  std::vector<std::string> lines;
};

Host StartDoorhost(const std::string& build, const std::string& source, const std::string& bbs, int nodes) {
  Host host;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return host;
  const std::string program = build + "/doorhost";
  const std::string files = source + "/data/door";
  const std::string count = std::to_string(nodes);
  host.pid = fork();
  if (host.pid == 0) {
    dup2(pipeFds[1], 1);
    execl(program.c_str(), program.c_str(), "--bbs", bbs.c_str(), "--port", "0", "--door-files", files.c_str(),
          "--nodes", count.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  host.out = pipeFds[0];
  return host;
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

struct Usage {
  double cpuSeconds = 0;
  double wakeUps = 0;
};

// Time a process has run, in seconds: the scheduler's own sum in
// nanoseconds, where the user and system times of /proc/PID/stat are counted
// in whole clock ticks and miss most of a door that runs 100 us at a time.
double RunSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  if (in >> nanoseconds) return nanoseconds / 1e9;
  return CpuSeconds(pid);
}

Usage Total(const std::vector<pid_t>& doors) {
  Usage sum;
  for (pid_t door : doors) {
    sum.cpuSeconds += RunSeconds(door);
    sum.wakeUps += WakeUps(door);
  }
  return sum;
}

// What a group of processes used over one window of the run.
struct Window {
  double seconds = 0;
  Usage used;
  double Share() const { return used.cpuSeconds / seconds * 100.0; }
  void Print(const char* what, int nodes) const {
    const double perMinute = used.cpuSeconds * 60.0 / seconds;
    std::printf("%s, %.0f s: doors' CPU %.2f s per minute = %.2f%% of one core, wake-ups %.2f a second per door\n",
                what, seconds, perMinute, Share(), used.wakeUps / seconds / nodes);
  }
};

// Each group's use over the same window, after `settle`.
std::vector<Window> Measure(const std::vector<std::vector<pid_t>>& groups, Clock::duration settle, int seconds) {
  std::this_thread::sleep_for(settle);
  std::vector<Usage> before;
  for (const auto& group : groups) before.push_back(Total(group));
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  std::vector<Window> windows;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Usage after = Total(groups[g]);
    windows.push_back({std::chrono::duration<double>(Clock::now() - start).count(),
                       {after.cpuSeconds - before[g].cpuSeconds, after.wakeUps - before[g].wakeUps}});
  }
  return windows;
}

// Reads whatever arrives for the time, so the marquee never fills the line.
void ReadFor(Caller& caller, Clock::duration span) {
  const auto until = Clock::now() + span;
  while (Clock::now() < until) {
    if (!caller.ReadSome(20)) return;
    caller.Forget();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: doorhost_load BUILD_DIR SOURCE_DIR [NODES] [WINDOW] [KEYS]\n");
    return 2;
  }
  const std::string build = argv[1], source = argv[2];
  const int nodes = argc > 3 ? std::atoi(argv[3]) : 100;
  const int window = argc > 4 ? std::atoi(argv[4]) : 60;
  const int keys = argc > 5 ? std::atoi(argv[5]) : 40;

  char dir[] = "/tmp/tvv-load-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string bbs = std::string(dir) + "/bbs";
  // The doors' viewer sockets go in this run's own directory: a second kit
  // loaded side by side serves the same node numbers, and would otherwise
  // find every node's socket taken and run without a viewer listener.
  setenv("XDG_RUNTIME_DIR", dir, 1);
  Host host = StartDoorhost(build, source, bbs, nodes);
  const std::smatch listening = host.Next(std::regex("listening on 127\\.0\\.0\\.1:(\\d+)"), 30);
  if (listening.empty()) {
    std::fprintf(stderr, "doorhost did not start\n");
    return 1;
  }
  const int port = std::stoi(listening[1]);

  std::vector<std::unique_ptr<Caller>> callers;
  std::vector<pid_t> doors;
  for (int n = 0; n < nodes; ++n) callers.push_back(std::make_unique<Caller>(Connect(port)));
  for (int n = 0; n < nodes; ++n) {
    const std::smatch seated = host.Next(std::regex("node \\d+: .* door (\\d+)$"), 30);
    if (seated.empty()) {
      std::fprintf(stderr, "only %d of %d callers got a node\n", n, nodes);
      return 1;
    }
    doors.push_back(std::stoi(seated[1]));
  }

  // Started before any thread of this program, so each child is a plain copy of one.
  auto plain = std::make_unique<PlainMarqueeSteps>(nodes);
  const std::size_t plainCount = plain->pids().size();

  std::barrier sync(nodes + 1);
  std::mutex latencyLock;
  std::vector<double> latencies;
  std::vector<std::string> failures(static_cast<std::size_t>(nodes));
  std::vector<std::thread> threads;
  const auto settle = std::chrono::milliseconds(500);
  for (int n = 0; n < nodes; ++n) {
    threads.emplace_back([&, n] {
      Caller& caller = *callers[static_cast<std::size_t>(n)];
      if (caller.WaitFor(kMarqueeText, 0, 60) == std::string::npos) failures[n] = "no listing";
      caller.Forget();
      sync.arrive_and_wait();  // 1: every caller on the listing
      ReadFor(caller, std::chrono::seconds(window) + settle);
      sync.arrive_and_wait();  // 2: the listing window is over
      caller.Send("\x1b[C");
      ReadFor(caller, std::chrono::milliseconds(200));
      caller.Send("\r");
      if (failures[n].empty() && caller.WaitFor(kFormText, 0, 30) == std::string::npos) failures[n] = "no form";
      ReadFor(caller, settle);
      sync.arrive_and_wait();  // 3: every caller at the title prompt
      ReadFor(caller, std::chrono::seconds(window) + settle);
      sync.arrive_and_wait();  // 3b: the window at the prompt is over
      std::vector<double> mine;
      for (int k = 0; k < keys && failures[n].empty(); ++k) {
        const std::string key(1, static_cast<char>('a' + (k + n) % 26));
        caller.Forget();
        const auto sent = Clock::now();
        caller.Send(key);
        if (caller.WaitFor(key, 0, 10) == std::string::npos) {
          failures[n] = "no echo";
          break;
        }
        mine.push_back(Ms(Clock::now() - sent));
        ReadFor(caller, std::chrono::milliseconds(100));
      }
      {
        std::lock_guard<std::mutex> hold(latencyLock);
        latencies.insert(latencies.end(), mine.begin(), mine.end());
      }
      sync.arrive_and_wait();  // 4: typing over
    });
  }

  sync.arrive_and_wait();  // 1
  const std::vector<Window> listingWindows = Measure({doors, plain->pids()}, settle, window);
  const Window& listing = listingWindows[0];
  const Window& plainSteps = listingWindows[1];
  plain.reset();  // the rest of the run is the doors' alone
  double pss = 0, rss = 0;
  for (pid_t door : doors) {
    pss += KilobytesOf(door, "smaps_rollup", "Pss:");
    rss += KilobytesOf(door, "status", "VmRSS:");
  }
  sync.arrive_and_wait();  // 2
  sync.arrive_and_wait();  // 3
  const Window prompt = Measure({doors}, settle, window)[0];
  sync.arrive_and_wait();  // 3b
  double typingBefore = 0;
  for (pid_t door : doors) typingBefore += RunSeconds(door);
  const auto typingStart = Clock::now();
  sync.arrive_and_wait();  // 4
  double typingAfter = 0;
  for (pid_t door : doors) typingAfter += RunSeconds(door);
  const double typingSeconds = std::chrono::duration<double>(Clock::now() - typingStart).count();
  for (std::thread& t : threads) t.join();

  int failed = 0;
  for (int n = 0; n < nodes; ++n) {
    if (!failures[n].empty()) {
      ++failed;
      std::fprintf(stderr, "caller %d: %s\n", n + 1, failures[n].c_str());
    }
  }
  std::printf("nodes: %d (callers failed: %d)\n", nodes, failed);
  listing.Print("listing with the marquee", nodes);
  std::printf("the same window, %zu plain processes making only a marquee step's system calls (a ppoll on three "
              "descriptors, one 47-byte send on TCP loopback, every %.1f ms): %.2f%% of one core; the doors use %.2f "
              "times that\n",
              plainCount, std::chrono::duration<double, std::milli>(PlainMarqueeSteps::kStep).count(),
              plainSteps.Share(), plainSteps.Share() > 0 ? listing.Share() / plainSteps.Share() : 0.0);
  prompt.Print("at the title prompt", nodes);
  std::printf("memory per node: PSS %.0f kB, RSS %.0f kB\n", pss / nodes, rss / nodes);
  std::printf("typing into the form, %zu keys: key to echo median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
              latencies.size(), Quantile(latencies, 0.5), Quantile(latencies, 0.99), Quantile(latencies, 1.0));
  std::printf("typing phase, %.0f s: doors' CPU %.2f s per minute = %.1f%% of one core\n", typingSeconds,
              (typingAfter - typingBefore) * 60.0 / typingSeconds, (typingAfter - typingBefore) / typingSeconds * 100.0);

  kill(host.pid, SIGTERM);
  waitpid(host.pid, nullptr, 0);
  callers.clear();
  Run("rm -rf '" + std::string(dir) + "'");
  return failed == 0 ? 0 : 1;
}
