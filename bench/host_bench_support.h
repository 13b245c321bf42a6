// Shared pieces of the host benchmarks: a telnet caller on a socket that
// strips the door's option negotiation and can wait for text or a byte, the
// door started on a socket pair or a TCP connection as a BBS starts it, and
// small statistics.
// Plain POSIX and the standard library only, so the scripts build it with c++.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The value below which the given share of the samples lie (0.5: median).
inline double Quantile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const std::size_t last = samples.size() - 1;
  const std::size_t at = std::min(last, static_cast<std::size_t>(share * static_cast<double>(last) + 0.5));
  return samples[at];
}

// Telnet as the door sends it, commands taken out: IAC IAC is a data byte
// FFh, IAC with a verb and option or a subnegotiation is dropped.
class TelnetStripper {
 public:
  void Feed(const char* bytes, std::size_t count, std::string& data) {
    for (std::size_t i = 0; i < count; ++i) {
      // Data up to the next IAC goes over as one run, so a caller reading a
      // large output costs little more than a plain copy's reader.
      if (state_ == State::Data) {
        const void* iac = std::memchr(bytes + i, kIac, count - i);
        const std::size_t run = iac ? static_cast<std::size_t>(static_cast<const char*>(iac) - bytes) - i : count - i;
        data.append(bytes + i, run);
        i += run;
        if (i == count) break;
      }
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      switch (state_) {
        case State::Data:
          if (b == kIac) state_ = State::Command; else data += static_cast<char>(b);
          break;
        case State::Command:
          if (b == kIac) { data += static_cast<char>(b); state_ = State::Data; }
          else if (b == kSb) state_ = State::Sub;
          else if (b >= kWill) state_ = State::Option;
          else state_ = State::Data;
          break;
        case State::Option: state_ = State::Data; break;
        case State::Sub: if (b == kIac) state_ = State::SubIac; break;
        case State::SubIac: state_ = b == kSe ? State::Data : State::Sub; break;
      }
    }
  }

 private:
  static constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251;
  enum class State { Data, Command, Option, Sub, SubIac };
  State state_ = State::Data;
};

// The caller's end of a line to the door.
class Caller {
 public:
  explicit Caller(int fd = -1) : fd_(fd) {}
  ~Caller() { if (fd_ >= 0) close(fd_); }
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;
  void Adopt(int fd) { fd_ = fd; }
  int fd() const { return fd_; }

  // Reads for up to `timeoutMs`; false at the end of the line.
  bool ReadSome(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[65536];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) return false;
    raw_ += static_cast<std::size_t>(got);
    telnet_.Feed(buffer, static_cast<std::size_t>(got), data_);
    return true;
  }
  // Waits until `text` has arrived after position `from` of the data;
  // where it ends, or npos when the line ended or the time passed.
  std::size_t WaitFor(const std::string& text, std::size_t from, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const std::size_t at = data_.find(text, from);
      if (at != std::string::npos) return at + text.size();
      // Only what arrives next can complete it: a long output is searched once.
      if (data_.size() >= text.size()) from = std::max(from, data_.size() - text.size() + 1);
      if (Clock::now() >= deadline || !ReadSome(50)) return std::string::npos;
    }
  }
  void Send(const std::string& keys) { (void)!send(fd_, keys.data(), keys.size(), MSG_NOSIGNAL); }
  const std::string& data() const { return data_; }
  std::size_t rawBytes() const { return raw_; }
  // Forgets what arrived so far (long runs would keep every marquee step).
  void Forget() { data_.clear(); }

 private:
  int fd_;
  TelnetStripper telnet_;
  std::string data_;
  std::size_t raw_ = 0;
};

// The marquee's text: the listing screen is complete once it moves.
inline constexpr const char* kMarqueeText = "Tv-Vantor";
// The entry form's first label.
inline constexpr const char* kFormText = "Title";

inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    pclose(pipe);
  }
  return out;
}

// The door of an installation started in node 1's directory with the
// caller on doorFd (handed over as --socket 3, as a BBS hands over a
// caller); the caller's end is callerFd. Both descriptors are taken.
inline pid_t StartDoorOnDescriptors(const std::string& installation, int callerFd, int doorFd, Caller& caller) {
  const std::string program = installation + "/DOOR/tvvantor";
  const std::string node = installation + "/NODE1";
  const std::string ra = "RA=" + installation + "/RA";
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(doorFd, 3);
    close_range(4, ~0U, 0);
    if (chdir(node.c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--socket"), const_cast<char*>("3"), nullptr};
    char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(ra.c_str()), nullptr};
    execve(argv[0], argv, envp);
    _exit(127);
  }
  close(doorFd);
  caller.Adopt(callerFd);
  return pid;
}

// The door of an installation started on a socket pair.
inline pid_t StartDoorOnSocket(const std::string& installation, Caller& caller) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  return StartDoorOnDescriptors(installation, pair[0], pair[1], caller);
}

// A connected pair of TCP loopback sockets: the caller's end and the door's.
inline bool TcpPair(int& callerFd, int& doorFd) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  callerFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(callerFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
  doorFd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  return doorFd >= 0;
}

// The door of an installation started on a TCP loopback connection (as a
// BBS's telnet server hands one over).
inline pid_t StartDoorOnTcp(const std::string& installation, Caller& caller) {
  int callerFd = -1, doorFd = -1;
  if (!TcpPair(callerFd, doorFd)) return -1;
  return StartDoorOnDescriptors(installation, callerFd, doorFd, caller);
}

// A plain copy to set the door beside: the bytes written into `out` in
// 64 KiB writes while a thread reads `in` to its end. Closes both; gives
// how many bytes the reader took and the time from the first write to the
// reader's end.
struct PlainCopyTaken {
  std::size_t received = 0;
  Clock::duration took{};
};
inline PlainCopyTaken CopyThrough(const std::string& bytes, int out, int in) {
  PlainCopyTaken copy;
  std::thread reader([&] {
    std::vector<char> buffer(65536);
    for (ssize_t got; (got = read(in, buffer.data(), buffer.size())) > 0;) copy.received += static_cast<std::size_t>(got);
  });
  const auto start = Clock::now();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = write(out, bytes.data() + done, std::min<std::size_t>(65536, bytes.size() - done));
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  close(out);
  reader.join();
  copy.took = Clock::now() - start;
  close(in);
  return copy;
}

inline void StopDoor(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// User and system time of a live process in seconds, from /proc.
inline double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // Fields after the command: state is 3, utime 14, stime 15.
  std::vector<std::string> fields;
  std::size_t from = close + 2;
  for (std::size_t at; (at = stat.find(' ', from)) != std::string::npos; from = at + 1) fields.push_back(stat.substr(from, at - from));
  if (fields.size() < 13) return 0;
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
}

// A field of /proc/PID/smaps_rollup or status in kB ("Pss:", "VmRSS:").
inline double KilobytesOf(pid_t pid, const std::string& file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + field.size());
  }
  return 0;
}

// A process's wake-ups so far: the kernel's count of its voluntary context
// switches (each sleep that ended).
inline double WakeUps(pid_t pid) { return KilobytesOf(pid, "status", "voluntary_ctxt_switches:"); }

}  // namespace bench
