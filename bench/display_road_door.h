// The door as the display-road benchmarks run it: an installation whose
// listing screen shows a large ANSI display file with no paging, the door
// started on it for a --stdio, socket or AVATAR caller (optionally under a
// wrapper such as valgrind), and the time from the file's first byte on the
// line to its last.
#pragma once

#include "host_bench_support.h"

namespace bench {

inline constexpr const char* kRoadStart = "\x1b[0mROAD-START\r\n";
inline constexpr const char* kRoadEnd = "ROAD-END";

// Colours, cursor moves and block characters as ANSI art has them; no
// backquote, no control character the door would take as an inline code, no
// FFh (the telnet back end doubles it).
inline std::string DisplayFile(std::size_t bytes) {
  const std::vector<std::string> lines = {
      "\x1b[1;33mTonight on BBC One\x1b[0m  \x1b[36m19:30\x1b[0m  A programme about programmes\r\n",
      "\x1b[10C\x1b[1;44;37m Channel 4 \x1b[0m news, weather and the late film, with subtitles\r\n",
      "\x1b[0;32m\xdb\xdb\xdb\xdb\xb2\xb2\xb2\xb1\xb1\xb0\xb0 \x1b[1;35mSky Movies\x1b[0m \xb0\xb0\xb1\xb1\xb2\xb2\xdb\xdb\r\n",
      "Plain text of a listing line with nothing but letters, digits 0123456789 and spaces\r\n",
      "\x1b[s\x1b[5;1H\x1b[K\x1b[u\x1b[2A\x1b[2B\x1b[5m blinking\x1b[0m and back to grey\r\n",
  };
  std::string text = kRoadStart;
  for (std::size_t i = 0; text.size() < bytes; ++i) text += lines[i % lines.size()];
  return text + kRoadEnd + "\r\n";
}

// An AVATAR display file as AVATAR art has it: attributes (16h 01h),
// cursor positions (16h 08h), clears to the end of the line (16h 07h),
// cursor steps (16h 03h-06h) and character repeats (19h), between short runs
// of text and block characters. No byte the door takes as an inline code
// outside a sequence, no FFh.
inline std::string AvatarDisplayFile(std::size_t bytes) {
  auto attr = [](int a) { return std::string{'\x16', '\x01', static_cast<char>(a)}; };
  auto at = [](int row, int column) { return std::string{'\x16', '\x08', static_cast<char>(row), static_cast<char>(column)}; };
  auto repeat = [](char ch, int n) { return std::string{'\x19', ch, static_cast<char>(n)}; };
  const std::string clearEol = "\x16\x07", right = "\x16\x06", left = "\x16\x05", up = "\x16\x03", down = "\x16\x04";
  const std::vector<std::string> lines = {
      attr(0x0E) + "Tonight on BBC One" + attr(0x07) + "  " + attr(0x03) + "19:30" + attr(0x07) + " A programme\r\n",
      at(5, 10) + attr(0x1F) + " Channel 4 " + attr(0x07) + " news" + clearEol + "\r\n",
      attr(0x02) + repeat('\xdb', 4) + repeat('\xb2', 3) + repeat('\xb1', 2) + attr(0x0D) + "Sky" + attr(0x02) +
          repeat('\xb0', 5) + "\r\n",
      attr(0x0B) + "\xc9" + repeat('\xcd', 30) + "\xbb" + right + right + attr(0x4F) + "Film" + left + up + down +
          attr(0x07) + "\r\n",
      at(12, 1) + attr(0x09) + "Plain text " + attr(0x0A) + "of a " + attr(0x0C) + "listing " + attr(0x07) +
          "line" + clearEol + "\r\n",
  };
  std::string text = kRoadStart;
  for (std::size_t i = 0; text.size() < bytes; ++i) text += lines[i % lines.size()];
  return text + kRoadEnd + "\r\n";
}

enum class Channel { Stdio, Socket, AvatarOnSocket, AvatarFileOnSocket };

// A fresh installation in /tmp for doorBuild's door, its display files
// replaced by `file`; setupBuild holds the ra-setup that makes it.
inline std::string InstallDoor(const std::string& setupBuild, const std::string& source,
                               const std::string& doorBuild, bool avatar, const std::string& file) {
  char dir[] = "/tmp/tvv-road-XXXXXX";
  if (mkdtemp(dir) == nullptr) std::exit(1);
  Run("'" + setupBuild + "/ra-setup' " + dir + " --door '" + doorBuild + "/tvvantor' --door-files '" + source +
      "/data/door' --baud 38400" + (avatar ? " --avatar" : ""));
  for (const char* form : {"/DOOR/Tvvantor.ANS", "/DOOR/Tvvantor.AVT"})
    std::ofstream(std::string(dir) + form, std::ios::binary) << file;
  return dir;
}

// The door of an installation started in node 1's directory, on standard
// input and output or on a socket as a BBS hands over a caller; the caller
// reads the door's output from `caller` (and on --stdio sends keys to
// `keys`). `wrapper`, when not empty, is the program and options the door
// runs under.
inline pid_t StartDoor(const std::string& installation, Channel channel, Caller& caller, int& keys,
                       const std::vector<std::string>& wrapper = {}) {
  const bool stdio = channel == Channel::Stdio;
  int toDoor[2], fromDoor[2];
  if (stdio ? pipe2(toDoor, O_CLOEXEC) != 0 || pipe2(fromDoor, O_CLOEXEC) != 0
            : socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fromDoor) != 0)
    return -1;
  std::vector<std::string> words = wrapper;
  words.push_back(installation + "/DOOR/tvvantor");
  for (const char* word : stdio ? std::vector<const char*>{"--stdio"} : std::vector<const char*>{"--socket", "3"})
    words.push_back(word);
  const std::string node = installation + "/NODE1";
  const std::string ra = "RA=" + installation + "/RA";
  const pid_t pid = fork();
  if (pid == 0) {
    if (stdio) {
      dup2(toDoor[0], 0);
      dup2(fromDoor[1], 1);
    } else {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(fromDoor[1], 3);
    }
    close_range(stdio ? 3 : 4, ~0U, 0);
    if (chdir(node.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(ra.c_str()), nullptr};
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  if (stdio) {
    close(toDoor[0]);
    keys = toDoor[1];
  }
  close(fromDoor[1]);
  caller.Adopt(fromDoor[0]);
  return pid;
}

// Shows the installation's display file to one caller: the seconds from its
// first byte on the line to its last, or 0 when it never came whole.
inline double SecondsToShow(const std::string& installation, Channel channel,
                            const std::vector<std::string>& wrapper = {}, int patienceSeconds = 120) {
  Caller caller;
  int keys = -1;
  const pid_t door = StartDoor(installation, channel, caller, keys, wrapper);
  const std::size_t started = caller.WaitFor("ROAD-START", 0, patienceSeconds);
  const auto first = Clock::now();
  const std::size_t ended = caller.WaitFor(kRoadEnd, started == std::string::npos ? 0 : started, patienceSeconds);
  const auto last = Clock::now();
  StopDoor(door);
  if (keys >= 0) close(keys);
  if (started == std::string::npos || ended == std::string::npos) return 0;
  return std::chrono::duration<double>(last - first).count();
}

}  // namespace bench
