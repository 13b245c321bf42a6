// What a sysop's viewer costs a headless door: the built door runs the
// listing screen for a caller on --stdio (its welcome line scrolls, so the
// screen changes ten times a second), and for each case - no viewer, a
// viewer that reads everything, a viewer that never reads - this measures
// the door's processor time per second and the caller's key-to-echo time
// (a cursor key sent until the door's menu redraw arrives).
//
//   attach_cost DOOR NODE_DIR RA_DIR RUN_DIR SECONDS KEYS
//
// DOOR is the door's link in its program directory; RUN_DIR is given to the
// door as XDG_RUNTIME_DIR. Prints one line per case.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
  std::string door, nodeDir, raDir, runDir;
  double seconds = 5;
  int keys = 50;
};

enum class ViewerKind { None, Reading, Stuck };

const char* NameOf(ViewerKind kind) {
  switch (kind) {
    case ViewerKind::None: return "no viewer";
    case ViewerKind::Reading: return "viewer reading";
    case ViewerKind::Stuck: return "viewer stuck";
  }
  return "";
}

struct Door {
  pid_t pid = -1;
  int caller = -1;
  std::string received;
};

Door StartDoor(const Settings& settings) {
  int pair[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
  Door door;
  door.pid = fork();
  if (door.pid == 0) {
    dup2(pair[1], 0);
    dup2(pair[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (chdir(settings.nodeDir.c_str()) != 0) _exit(126);
    clearenv();
    setenv("PATH", "/usr/bin:/bin", 1);
    setenv("RA", settings.raDir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", settings.runDir.c_str(), 1);
    execl(settings.door.c_str(), settings.door.c_str(), "--stdio", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pair[1]);
  door.caller = pair[0];
  fcntl(door.caller, F_SETFL, O_NONBLOCK);
  return door;
}

// Reads what is waiting on the caller's line and, when `viewer` reads, on
// the viewer's socket; waits at most `waitMs` for something to arrive.
void Pump(Door& door, int viewer, int waitMs, long long& viewerBytes) {
  pollfd fds[2] = {{door.caller, POLLIN, 0}, {viewer, POLLIN, 0}};
  poll(fds, viewer >= 0 ? 2 : 1, waitMs);
  char buffer[65536];
  ssize_t got;
  while ((got = read(door.caller, buffer, sizeof buffer)) > 0) door.received.append(buffer, static_cast<std::size_t>(got));
  if (viewer >= 0)
    while ((got = recv(viewer, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) viewerBytes += got;
}

bool PumpUntilReceived(Door& door, const std::string& text, std::size_t from, int viewer, long long& viewerBytes) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (door.received.find(text, from) == std::string::npos) {
    if (Clock::now() > deadline) return false;
    Pump(door, viewer, 5, viewerBytes);
  }
  return true;
}

int ConnectViewer(const Settings& settings) {
  const std::string path = settings.runDir + "/tvvantor/node1.sock";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
  return fd;
}

// Time the process has run on a processor, in seconds: the scheduler's own
// count in nanoseconds, far finer than the clock ticks of /proc/PID/stat.
double CpuSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long nanoseconds = 0;
  schedstat >> nanoseconds;
  return static_cast<double>(nanoseconds) / 1e9;
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

void RunCase(const Settings& settings, ViewerKind kind) {
  Door door = StartDoor(settings);
  long long viewerBytes = 0;
  if (!PumpUntilReceived(door, "WRiTE", 0, -1, viewerBytes)) {
    std::fprintf(stderr, "the listing screen did not appear\n");
    std::exit(1);
  }
  const int viewer = kind == ViewerKind::None ? -1 : ConnectViewer(settings);
  const int readFrom = kind == ViewerKind::Reading ? viewer : -1;

  // Key to echo: every cursor key makes the door redraw both menu words.
  std::vector<double> echoMs;
  for (int i = 0; i < settings.keys; ++i) {
    const std::size_t from = door.received.size();
    const char* key = i % 2 == 0 ? "\x1b[C" : "\x1b[D";
    const auto sent = Clock::now();
    (void)write(door.caller, key, 3);
    if (!PumpUntilReceived(door, "WRiTE", from, readFrom, viewerBytes)) break;
    echoMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }

  const double cpuBefore = CpuSeconds(door.pid);
  const auto start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < settings.seconds)
    Pump(door, readFrom, 20, viewerBytes);
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpuMsPerSecond = (CpuSeconds(door.pid) - cpuBefore) * 1000 / elapsed;

  std::printf("%-15s  door CPU %6.2f ms/s   key-to-echo median %6.2f ms  p95 %6.2f ms  max %6.2f ms   viewer got %lld bytes\n",
              NameOf(kind), cpuMsPerSecond, Percentile(echoMs, 0.5), Percentile(echoMs, 0.95),
              Percentile(echoMs, 1.0), viewerBytes);
  std::fflush(stdout);
  kill(door.pid, SIGTERM);
  waitpid(door.pid, nullptr, 0);
  if (viewer >= 0) close(viewer);
  close(door.caller);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fputs("usage: attach_cost DOOR NODE_DIR RA_DIR RUN_DIR SECONDS KEYS\n", stderr);
    return 2;
  }
  Settings settings{argv[1], argv[2], argv[3], argv[4], std::atof(argv[5]), std::atoi(argv[6])};
  if (settings.keys < 1) settings.keys = 1;
  for (ViewerKind kind : {ViewerKind::None, ViewerKind::Reading, ViewerKind::Stuck}) RunCase(settings, kind);
  return 0;
}
