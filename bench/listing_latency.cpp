// What a caller feels on the listing: the built door on a TCP loopback
// connection (handed over with --socket, as a BBS's telnet server does), a
// cursor key sent at a random moment of the marquee's step, timed to the
// first read that holds the door's answer (the menu word redrawn: a cursor
// move to a row other than the marquee's); Enter timed to the entry form's
// first label; and, beside them, keys typed into the form timed to their
// echo. Quantiles over every door started.
// Usage: listing_latency BUILD_DIR SOURCE_DIR [DOORS] [KEYS_PER_DOOR]
#include <random>
#include <regex>
#include <thread>

#include "host_bench_support.h"

namespace {
using namespace bench;

// Reads until a cursor move to a row other than the marquee's arrives after
// `from`: the time it took, or a negative value when none came in time.
double UntilMenuRedrawn(Caller& caller, std::size_t from, Clock::time_point sent) {
  static const std::regex move("\x1b\\[(\\d+);(\\d+)[Hf]");
  const auto deadline = sent + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    const std::string& data = caller.data();
    for (auto it = std::sregex_iterator(data.begin() + static_cast<long>(from), data.end(), move);
         it != std::sregex_iterator(); ++it) {
      if ((*it)[1] != "10") return Ms(Clock::now() - sent);
    }
    if (!caller.ReadSome(50)) break;
  }
  return -1;
}

// Reads whatever comes for `d`, so the next key starts from a quiet line.
void ReadFor(Caller& caller, Clock::duration d) {
  const auto end = Clock::now() + d;
  while (Clock::now() < end) caller.ReadSome(5);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: listing_latency BUILD_DIR SOURCE_DIR [DOORS] [KEYS_PER_DOOR]\n");
    return 2;
  }
  const std::string build = argv[1], source = argv[2];
  const int doors = argc > 3 ? std::atoi(argv[3]) : 10;
  const int keys = argc > 4 ? std::atoi(argv[4]) : 20;
  char dir[] = "/tmp/tvv-latency-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  setenv("XDG_RUNTIME_DIR", dir, 1);
  Run("'" + build + "/ra-setup' " + dir + " --door '" + build + "/tvvantor' --door-files '" + source +
      "/data/door' --baud 38400");
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> moment(0, 150);
  std::vector<double> listingKey, enterToForm, echo;
  int missed = 0;
  for (int d = 0; d < doors; ++d) {
    Caller caller;
    const pid_t door = StartDoorOnTcp(dir, caller);
    if (door < 0 || caller.WaitFor(kMarqueeText, 0, 30) == std::string::npos) {
      std::fprintf(stderr, "door %d: no listing\n", d + 1);
      if (door > 0) StopDoor(door);
      continue;
    }
    // Left and right in turn, so the highlight moves between the two words
    // and ends where it began (on the first, which Enter opens the form from
    // only after one more right).
    for (int k = 0; k < keys; ++k) {
      ReadFor(caller, std::chrono::milliseconds(moment(random)));
      caller.Forget();
      const auto sent = Clock::now();
      caller.Send(k % 2 == 0 ? "\x1b[C" : "\x1b[D");
      const double ms = UntilMenuRedrawn(caller, 0, sent);
      if (ms < 0) ++missed; else listingKey.push_back(ms);
    }
    caller.Send("\x1b[C");
    ReadFor(caller, std::chrono::milliseconds(200 + moment(random)));
    caller.Forget();
    const auto entered = Clock::now();
    caller.Send("\r");
    if (caller.WaitFor(kFormText, 0, 10) == std::string::npos) {
      std::fprintf(stderr, "door %d: no form\n", d + 1);
      StopDoor(door);
      continue;
    }
    enterToForm.push_back(Ms(Clock::now() - entered));
    ReadFor(caller, std::chrono::milliseconds(300));
    for (int k = 0; k < keys; ++k) {
      const std::string key(1, static_cast<char>('a' + k % 26));
      caller.Forget();
      const auto sent = Clock::now();
      caller.Send(key);
      if (caller.WaitFor(key, 0, 10) == std::string::npos) break;
      echo.push_back(Ms(Clock::now() - sent));
      ReadFor(caller, std::chrono::milliseconds(moment(random) / 5));
    }
    StopDoor(door);
  }
  auto print = [](const char* what, const std::vector<double>& ms) {
    std::printf("  %-42s %4zu samples: p50 %7.3f ms  p90 %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", what, ms.size(),
                Quantile(ms, 0.5), Quantile(ms, 0.9), Quantile(ms, 0.99), Quantile(ms, 1.0));
  };
  std::printf("key to the door's answer on TCP loopback, %d doors (%d keys without an answer):\n", doors, missed);
  print("cursor key on the listing to its redraw", listingKey);
  print("Enter on the listing to the entry form", enterToForm);
  print("key typed in the form to its echo", echo);
  Run(std::string("rm -rf '") + dir + "'");
  return 0;
}
