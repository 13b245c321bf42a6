// A remote call of the built door for the fault, scale and host tests: an
// installation written by ra-setup for a remote ANSI caller, the door started
// on one end of a socket pair as a BBS hands over a telnet caller, and the
// caller's end spoken to in telnet with the screen decoded by libvterm.
// The caller can vanish in any of the ways a line goes (close, end of input,
// SIGHUP), and the door's end is reported with its processor time, so a door
// that spins after its caller has gone shows. Screen positions count from 1.
#pragma once

#include <fcntl.h>
#include <libtelnet.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <linux/capability.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "door_lifecycle_support.h"
#include "listings_caller.h"

namespace e2e {

inline constexpr const char* kRightKey = "\x1b[C";
inline constexpr const char* kDownKey = "\x1b[B";
inline constexpr std::size_t kTimeOfCreationAt = 1307;
// Written into EXITINFO.BBS before the call: no clock shows it, so a
// write-back is seen whatever the time of day.
inline constexpr const char* kUnwrittenTime = "99:99";

// A sample BBS for remote calls: ra-setup's installation with the door and
// its display and listings files; `extra` are further ra-setup options.
inline std::string WriteRemoteInstallation(const std::string& dir, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> argv = {TVV_RA_SETUP_BINARY, dir, "--door", TVV_DOOR_BINARY, "--door-files",
                                   std::string(TVV_SOURCE_DIR) + "/data/door", "--baud", "38400",
                                   "--time-of-creation", kUnwrittenTime};
  argv.insert(argv.end(), extra.begin(), extra.end());
  const Outcome setup = RunProgram(argv, "", {});
  return setup.exitCode == 0 ? std::string() : "ra-setup: " + setup.standardError;
}

// What is left until `deadline` for one wait, in whole seconds (at least 1):
// the waits of a long run share one generous limit instead of each having
// a short one of its own.
inline int SecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(1, left.count() + 1));
}

// How the door's process is started, beyond what a BBS always does.
struct DoorLaunch {
  int node = 1;
  std::string programDir;     // the door's directory; empty: the installation's DOOR
  rlim_t fileSizeLimit = 0;   // RLIMIT_FSIZE (0: none); SIGXFSZ keeps its default action
  // Started as root, the door loses the rights to pass over file modes, so a
  // read-only directory is read-only for it as for any BBS user.
  bool honourFileModes = false;
};

struct DoorEnd {
  int exitCode = -1;        // 128 + signal when a signal ended it; -1 when it had to be killed
  double cpuSeconds = 0;    // user and system time of the whole run
  std::string standardError;
};

enum class Vanish { CloseSocket, EndOfInput, HangUpSignal };

inline const char* VanishName(Vanish how) {
  switch (how) {
    case Vanish::CloseSocket: return "CloseSocket";
    case Vanish::EndOfInput: return "EndOfInput";
    case Vanish::HangUpSignal: return "HangUpSignal";
  }
  return "?";
}
inline void PrintTo(Vanish how, std::ostream* out) { *out << VanishName(how); }

// The caller's end of a line to the door, spoken to in telnet, with the
// caller's screen decoded as it arrives.
class TelnetLine {
 public:
  // Takes over the descriptor.
  explicit TelnetLine(int fd = -1) { Attach(fd); }
  virtual ~TelnetLine() {
    if (telnet_ != nullptr) telnet_free(telnet_);
    if (fd_ >= 0) close(fd_);
  }
  TelnetLine(const TelnetLine&) = delete;
  TelnetLine& operator=(const TelnetLine&) = delete;

  // Reads what the door sends until the condition holds on the caller's
  // screen; false when the line ends or the time passes first.
  bool WaitFor(const std::function<bool(const CallerScreen&)>& condition, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition(screen)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return condition(screen);
    }
    return true;
  }
  bool WaitForText(const std::string& text, int seconds = 20) {
    return WaitFor([&](const CallerScreen& s) { return s.Find(text).first != 0; }, seconds);
  }
  // Reads until the other side closes the line; false when it stays open.
  bool WaitForLineEnd(int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!ReadSome(100)) return eof_;
    }
    return false;
  }

  void Send(std::string_view keys) {
    if (telnet_ != nullptr && fd_ >= 0) telnet_send(telnet_, keys.data(), keys.size());
  }
  void CloseLine() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // Every byte that arrived, telnet commands taken out.
  const std::string& received() const { return received_; }

  CallerScreen screen;

 protected:
  void Attach(int fd) {
    fd_ = fd;
    if (fd_ >= 0 && telnet_ == nullptr) telnet_ = telnet_init(kCallerTelopts, &TelnetLine::OnTelnet, 0, this);
  }
  int fd() const { return fd_; }
  // One read within the time; false at the end of the line.
  bool ReadSome(int timeoutMs) {
    if (fd_ < 0 || eof_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[16384];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) {
      eof_ = true;
      return false;
    }
    telnet_recv(telnet_, buffer, static_cast<std::size_t>(got));
    return true;
  }

 private:
  static void OnTelnet(telnet_t*, telnet_event_t* event, void* user) {
    auto* self = static_cast<TelnetLine*>(user);
    if (event->type == TELNET_EV_DATA) {
      self->received_.append(event->data.buffer, event->data.size);
      self->screen.Feed({event->data.buffer, event->data.size});
    }
    if (event->type == TELNET_EV_SEND) WriteAllTo(self->fd_, {event->data.buffer, event->data.size});
  }

  int fd_ = -1;
  telnet_t* telnet_ = nullptr;
  bool eof_ = false;
  std::string received_;
};

// The door started on a socket pair, the caller on the other end.
class SocketCall : public TelnetLine {
 public:
  SocketCall(const std::string& installation, const DoorLaunch& launch = {}) {
    int pair[2];
    int errPipe[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return;
    errFd_ = errPipe[0];
    const std::string programDir = launch.programDir.empty() ? installation + "/DOOR" : launch.programDir;
    const std::string program = programDir + "/tvvantor";
    const std::string nodeDir = installation + "/NODE" + std::to_string(launch.node);
    const std::string ra = "RA=" + installation + "/RA";
    // Viewers are served from the installation, so doors of tests run side
    // by side never meet at one node's socket.
    const std::string runtimeDir = "XDG_RUNTIME_DIR=" + installation;
    // Everything the child needs is made before the fork: other threads of
    // the test may hold the allocator's lock at that moment.
    const std::string socketArg = std::to_string(kDoorSocket);
    pid_ = fork();
    if (pid_ == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(errPipe[1], 2);
      dup2(pair[1], kDoorSocket);  // the copy is inherited; every other descriptor is closed
      close_range(kDoorSocket + 1, ~0U, 0);
      if (launch.fileSizeLimit > 0) {
        const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (launch.honourFileModes && geteuid() == 0) {
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
      }
      if (chdir(nodeDir.c_str()) != 0) _exit(126);
      char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--socket"),
                      const_cast<char*>(socketArg.c_str()), nullptr};
      char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(ra.c_str()),
                      const_cast<char*>(runtimeDir.c_str()), nullptr};
      execve(argv[0], argv, envp);
      _exit(127);
    }
    close(pair[1]);
    close(errPipe[1]);
    Attach(pair[0]);
  }
  ~SocketCall() override {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (errFd_ >= 0) close(errFd_);
  }

  pid_t pid() const { return pid_; }
  // The caller's end, for a test that writes to it as no telnet client would.
  int CallerFd() const { return fd(); }

  // The processor time the door has used so far (user and system), from
  // /proc; 0 once it has ended.
  double CpuSecondsSoFar() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    // After the command come the state (field 3) ... utime (14), stime (15).
    for (int n = 3; n <= 15 && fields >> field; ++n) {
      if (n >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // The caller stops reading: waits until the door has filled the line and
  // stopped, blocked in the middle of its output. False when it never does.
  bool WaitUntilLineIsFull(int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int last = -1;
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
      int queued = 0;
      ioctl(fd(), FIONREAD, &queued);
      const auto now = std::chrono::steady_clock::now();
      if (queued != last) {
        last = queued;
        since = now;
      } else if (queued > 0 && now - since > std::chrono::milliseconds(300)) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The caller goes. A closed socket is closed for good; after an end of
  // input or a hang-up signal the caller's end stays open (unread).
  void LeaveBy(Vanish how) {
    switch (how) {
      case Vanish::CloseSocket:
        CloseLine();
        break;
      case Vanish::EndOfInput:
        shutdown(fd(), SHUT_WR);
        break;
      case Vanish::HangUpSignal:
        kill(pid_, SIGHUP);
        break;
    }
  }
  void Signal(int signal) { kill(pid_, signal); }

  // Waits for the door to exit, reading the line meanwhile only when asked
  // (a caller who has gone reads nothing); kills it after `seconds`.
  DoorEnd WaitForEnd(int seconds = 20, bool keepReading = false) {
    DoorEnd end;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    rusage usage{};
    for (;;) {
      if (wait4(pid_, &status, WNOHANG, &usage) == pid_) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        wait4(pid_, &status, 0, &usage);
        status = -1;
        break;
      }
      if (!keepReading || !ReadSome(20)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ended_ = true;
    end.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    if (status != -1) end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    char buffer[4096];
    for (ssize_t got; (got = read(errFd_, buffer, sizeof buffer)) > 0;) {
      end.standardError.append(buffer, static_cast<std::size_t>(got));
    }
    return end;
  }

 private:
  static constexpr int kDoorSocket = 3;
  static double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  }

  pid_t pid_ = -1;
  int errFd_ = -1;
  bool ended_ = false;
};

// The screens of the listings door that the tests wait for.
inline bool ListingShown(const CallerScreen& s) { return s.Text(37, 10, 42).find("Welcome") != std::string::npos; }
inline bool WriteChosen(const CallerScreen& s) { return s.Background(32, 23) == 7; }
inline bool TitlePrompt(const CallerScreen& s) {
  return s.Find("Title   :").first != 0 && s.Cursor() == std::make_pair(17, 13);
}

// From the listing to the entry form's title prompt, each screen waited for
// up to `seconds`.
inline bool OpenEntryForm(SocketCall& call, int seconds = 20) {
  if (!call.WaitFor(ListingShown, seconds)) return false;
  call.Send(kRightKey);
  if (!call.WaitFor(WriteChosen, seconds)) return false;
  call.Send("\r");
  return call.WaitFor(TitlePrompt, seconds);
}

}  // namespace e2e
