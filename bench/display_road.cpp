// The whole output road of the built door: a large ANSI display file shown
// with no paging (the listing screen's own display file), from the first byte
// of the file on the line to its last, to a caller on standard input and
// output, on a socket with telnet, and to an AVATAR caller on a socket, each
// beside a plain copy of the same bytes through the same kind of channel in
// the same run; optionally a second build (the "before") beside the first.
// Usage: display_road BUILD_DIR SOURCE_DIR [MEGABYTES] [RUNS] [BEFORE_BUILD_DIR]
#include <thread>

#include "host_bench_support.h"

namespace {

using namespace bench;

constexpr const char* kStart = "\x1b[0mROAD-START\r\n";
constexpr const char* kEnd = "ROAD-END";

// Colours, cursor moves and block characters as ANSI art has them; no
// backquote, no control character the door would take as an inline code, no
// FFh (the telnet back end doubles it).
std::string DisplayFile(std::size_t bytes) {
  const std::vector<std::string> lines = {
      "\x1b[1;33mTonight on BBC One\x1b[0m  \x1b[36m19:30\x1b[0m  A programme about programmes\r\n",
      "\x1b[10C\x1b[1;44;37m Channel 4 \x1b[0m news, weather and the late film, with subtitles\r\n",
      "\x1b[0;32m\xdb\xdb\xdb\xdb\xb2\xb2\xb2\xb1\xb1\xb0\xb0 \x1b[1;35mSky Movies\x1b[0m \xb0\xb0\xb1\xb1\xb2\xb2\xdb\xdb\r\n",
      "Plain text of a listing line with nothing but letters, digits 0123456789 and spaces\r\n",
      "\x1b[s\x1b[5;1H\x1b[K\x1b[u\x1b[2A\x1b[2B\x1b[5m blinking\x1b[0m and back to grey\r\n",
  };
  std::string text = kStart;
  for (std::size_t i = 0; text.size() < bytes; ++i) text += lines[i % lines.size()];
  return text + kEnd + "\r\n";
}

enum class Channel { Stdio, Socket, AvatarOnSocket };

struct ChannelCase {
  Channel channel;
  const char* name;
  const char* copyName;
};

constexpr ChannelCase kChannels[] = {
    {Channel::Stdio, "--stdio caller (pipes)", "plain copy through a pipe"},
    {Channel::Socket, "socket caller, telnet on", "plain copy into a socket"},
    {Channel::AvatarOnSocket, "AVATAR caller on a socket, telnet on", "plain copy into a socket"},
};

// The door of an installation started on standard input and output in node
// 1's directory; the caller reads the door's output from `caller`.
pid_t StartDoorOnStdio(const std::string& installation, Caller& caller, int& keys) {
  int toDoor[2], fromDoor[2];
  if (pipe2(toDoor, O_CLOEXEC) != 0 || pipe2(fromDoor, O_CLOEXEC) != 0) return -1;
  const std::string program = installation + "/DOOR/tvvantor";
  const std::string node = installation + "/NODE1";
  const std::string ra = "RA=" + installation + "/RA";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(toDoor[0], 0);
    dup2(fromDoor[1], 1);
    close_range(3, ~0U, 0);
    if (chdir(node.c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--stdio"), nullptr};
    char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(ra.c_str()), nullptr};
    execve(argv[0], argv, envp);
    _exit(127);
  }
  close(toDoor[0]);
  close(fromDoor[1]);
  keys = toDoor[1];
  caller.Adopt(fromDoor[0]);
  return pid;
}

double DoorMegabytesPerSecond(const std::string& installation, Channel channel, std::size_t size) {
  Caller caller;
  int keys = -1;
  const pid_t door = channel == Channel::Stdio ? StartDoorOnStdio(installation, caller, keys)
                                               : StartDoorOnSocket(installation, caller);
  const std::size_t started = caller.WaitFor("ROAD-START", 0, 30);
  const auto first = Clock::now();
  const std::size_t ended = caller.WaitFor(kEnd, started == std::string::npos ? 0 : started, 120);
  const auto last = Clock::now();
  StopDoor(door);
  if (keys >= 0) close(keys);
  if (started == std::string::npos || ended == std::string::npos) return 0;
  return static_cast<double>(size) / 1e6 / std::chrono::duration<double>(last - first).count();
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
  std::size_t received = 0;
  std::thread reader([&] {
    std::vector<char> buffer(65536);
    for (ssize_t got; (got = read(in, buffer.data(), buffer.size())) > 0;) received += static_cast<std::size_t>(got);
  });
  const auto start = Clock::now();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = write(out, bytes.data() + done, std::min<std::size_t>(65536, bytes.size() - done));
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  close(out);
  reader.join();
  const auto end = Clock::now();
  close(in);
  return static_cast<double>(received) / 1e6 / std::chrono::duration<double>(end - start).count();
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

  struct Door {
    std::string label;
    std::string installation[2];  // ANSI caller, AVATAR caller
  };
  std::vector<Door> doors;
  auto install = [&](const std::string& label, const std::string& doorBuild) {
    Door door{label, {}};
    for (int avatar = 0; avatar < 2; ++avatar) {
      char dir[] = "/tmp/tvv-road-XXXXXX";
      if (mkdtemp(dir) == nullptr) std::exit(1);
      Run("'" + build + "/ra-setup' " + dir + " --door '" + doorBuild + "/tvvantor' --door-files '" + source +
          "/data/door' --baud 38400" + (avatar ? " --avatar" : ""));
      for (const char* form : {"/DOOR/Tvvantor.ANS", "/DOOR/Tvvantor.AVT"})
        std::ofstream(std::string(dir) + form, std::ios::binary) << file;
      door.installation[avatar] = dir;
    }
    doors.push_back(door);
  };
  if (!before.empty()) install("before", before);
  install("this build", build);

  std::printf("display file of %.1f MB, no paging, MB/s, median of %d runs (slowest in brackets):\n", file.size() / 1e6,
              runs);
  for (const ChannelCase& c : kChannels) {
    std::vector<std::vector<double>> door(doors.size());
    std::vector<double> copy;
    // Interleaved, so a busy moment of the machine falls on every side alike.
    for (int run = 0; run < runs; ++run) {
      for (std::size_t d = 0; d < doors.size(); ++d)
        door[d].push_back(DoorMegabytesPerSecond(doors[d].installation[c.channel == Channel::AvatarOnSocket],
                                                 c.channel, file.size()));
      copy.push_back(CopyMegabytesPerSecond(file, c.channel));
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
