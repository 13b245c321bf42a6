// Start-up time of the built door on a socket: from the fork to the first
// byte of the listing screen (the first byte after the telnet negotiation)
// and to the listing drawn in full (the marquee's first step), over many
// starts. Usage: startup_time BUILD_DIR SOURCE_DIR [STARTS]
#include "host_bench_support.h"

int main(int argc, char** argv) {
  using namespace bench;
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_time BUILD_DIR SOURCE_DIR [STARTS]\n");
    return 2;
  }
  const std::string build = argv[1], source = argv[2];
  const int starts = argc > 3 ? std::atoi(argv[3]) : 100;
  char dir[] = "/tmp/tvv-start-XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  Run("'" + build + "/ra-setup' " + dir + " --door '" + build + "/tvvantor' --door-files '" + source +
      "/data/door' --baud 38400");
  std::vector<double> firstByte, listing;
  for (int n = 0; n < starts; ++n) {
    Caller caller;
    const auto start = Clock::now();
    const pid_t door = StartDoorOnSocket(dir, caller);
    while (caller.data().empty() && caller.ReadSome(1000)) {
    }
    firstByte.push_back(Ms(Clock::now() - start));
    if (caller.WaitFor(kMarqueeText, 0, 30) != std::string::npos) listing.push_back(Ms(Clock::now() - start));
    StopDoor(door);
  }
  std::printf("door start-up on a socket, %d starts:\n", starts);
  std::printf("  to the first byte of the listing screen: median %.2f ms, 90th percentile %.2f ms\n",
              Quantile(firstByte, 0.5), Quantile(firstByte, 0.9));
  std::printf("  to the listing drawn (marquee moving):   median %.2f ms, 90th percentile %.2f ms (%zu of %d)\n",
              Quantile(listing, 0.5), Quantile(listing, 0.9), listing.size(), starts);
  Run(std::string("rm -rf '") + dir + "'");
  return 0;
}
