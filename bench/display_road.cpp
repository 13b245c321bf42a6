// The whole output road of the built door: a large ANSI display file shown to
// a caller on a socket with no paging (the listing screen's own display file),
// from the first byte of the file on the line to its last, beside a plain copy
// of the same bytes into the same kind of socket in the same run.
// Usage: display_road BUILD_DIR SOURCE_DIR [MEGABYTES] [RUNS]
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

double DoorMegabytesPerSecond(const std::string& installation, std::size_t size) {
  Caller caller;
  const pid_t door = StartDoorOnSocket(installation, caller);
  const std::size_t started = caller.WaitFor("ROAD-START", 0, 30);
  const auto first = Clock::now();
  const std::size_t ended = caller.WaitFor(kEnd, started == std::string::npos ? 0 : started, 120);
  const auto last = Clock::now();
  StopDoor(door);
  if (started == std::string::npos || ended == std::string::npos) return 0;
  return static_cast<double>(size) / 1e6 / std::chrono::duration<double>(last - first).count();
}

double CopyMegabytesPerSecond(const std::string& bytes) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
  std::size_t received = 0;
  std::thread reader([&] {
    std::vector<char> buffer(65536);
    for (ssize_t got; (got = read(pair[1], buffer.data(), buffer.size())) > 0;) received += static_cast<std::size_t>(got);
  });
  const auto start = Clock::now();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = write(pair[0], bytes.data() + done, std::min<std::size_t>(65536, bytes.size() - done));
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  close(pair[0]);
  reader.join();
  const auto end = Clock::now();
  close(pair[1]);
  return static_cast<double>(received) / 1e6 / std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: display_road BUILD_DIR SOURCE_DIR [MEGABYTES] [RUNS]\n");
    return 2;
  }
  const std::string build = argv[1], source = argv[2];
  const double megabytes = argc > 3 ? std::atof(argv[3]) : 4;
  const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
  char dir[] = "/tmp/tvv-road-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  Run("'" + build + "/ra-setup' " + dir + " --door '" + build + "/tvvantor' --door-files '" + source +
      "/data/door' --baud 38400");
  const std::string file = DisplayFile(static_cast<std::size_t>(megabytes * 1e6));
  std::ofstream(std::string(dir) + "/DOOR/Tvvantor.ANS", std::ios::binary) << file;

  std::vector<double> door, copy;
  for (int run = 0; run < runs; ++run) {
    door.push_back(DoorMegabytesPerSecond(dir, file.size()));
    copy.push_back(CopyMegabytesPerSecond(file));
  }
  std::printf("display file of %.1f MB to a socket caller, no paging, median of %d runs:\n", file.size() / 1e6, runs);
  std::printf("  through the door: %.1f MB/s (slowest %.1f)\n", Quantile(door, 0.5), Quantile(door, 0.0));
  std::printf("  plain copy into the same kind of socket: %.1f MB/s\n", Quantile(copy, 0.5));
  Run(std::string("rm -rf '") + dir + "'");
  return 0;
}
