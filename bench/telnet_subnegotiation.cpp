// The telnet codec of this source beside that of an earlier revision, fed a
// caller's unterminated subnegotiation (IAC SB NAWS and then megabytes of
// bytes that never end it) and, for scale, the same bytes as plain keys:
// milliseconds of CPU per megabyte, the median of several rounds taken in
// turns so both sides see the same machine, and the bytes each hands the
// door (whose own handling of every byte is what a flood costs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/pure/link_telnet.h"
#include BEFORE_HEADER

namespace {

double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The wire in reads of 4096 bytes, as the line takes them.
template <class Codec>
double MsPerMegabyte(const std::string& wire, std::size_t& toDoor) {
  toDoor = 0;
  Codec codec([](auto) {}, [&toDoor](auto bytes) { toDoor += bytes.size(); });
  const double start = CpuMs();
  for (std::size_t at = 0; at < wire.size(); at += 4096) {
    const std::size_t n = std::min<std::size_t>(4096, wire.size() - at);
    codec.Receive({reinterpret_cast<const std::uint8_t*>(wire.data() + at), n});
  }
  const double ms = CpuMs() - start;
  return ms / (static_cast<double>(wire.size()) / 1e6);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  const std::size_t megabytes = 4;
  const std::string body(megabytes * 1000000, 'x');
  const struct {
    const char* name;
    std::string wire;
  } loads[] = {
      {"unterminated subnegotiation", "\xFF\xFA\x1F" + body},
      {"plain keys", body},
  };
  std::printf("%-30s %10s %12s %6s %14s %14s\n", "ms of CPU per MB (median)", "before", "this source", "ratio",
              "to door before", "to door now");
  for (const auto& load : loads) {
    std::vector<double> before, after;
    std::size_t doorBefore = 0, doorAfter = 0;
    for (int round = 0; round < rounds; ++round) {
      before.push_back(MsPerMegabyte<TelnetCodecBefore>(load.wire, doorBefore));
      after.push_back(MsPerMegabyte<TelnetCodec>(load.wire, doorAfter));
    }
    const double b = Median(before), a = Median(after);
    std::printf("%-30s %10.2f %12.2f %6.2f %14zu %14zu\n", load.name, b, a, b / a, doorBefore, doorAfter);
  }
}
