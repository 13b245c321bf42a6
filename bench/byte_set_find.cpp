// The byte-set search alone, this source's beside an earlier one's (the
// script renames the earlier class ByteSetBefore), on the runs the door gives
// it: a large ANSI display file in the output road's 128-byte statements for
// the AVATAR and inline-code sets and the ANSI mirror's ESC, the text between two escape sequences for
// the console's set, and runs of one length with no member. Both searches run
// in turns in one process; medians of nanoseconds per byte and their ratio,
// or under callgrind (--instructions) each side's count of instructions for
// each workload, dumped apart for the script to read.
// Usage: byte_set_find [ROUNDS] | byte_set_find --instructions
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <valgrind/callgrind.h>

#include "display_road_door.h"
#include "util/byte_set.h"
#include BEFORE_HEADER

namespace {

using bench::Clock;

// The sets the door searches for, as its stages declare them.
template <template <unsigned char...> class Set>
struct Sets {
  using Avatar = Set<0x16, 0x19>;
  using InlineCodes = Set<'`', 0x01, 0x06, 0x07, 0x0b, 0x0c, 0x17, 0x18, 0x1a>;
  using Console = Set<0x07, 0x08, 0x0a, 0x0d>;
  using Escape = Set<0x1b>;
};

// Each run searched to its end, taking a found member alone as the door's
// stages do; the sum of the places keeps the work from being dropped.
template <typename Set>
std::size_t SearchAll(const std::vector<std::string_view>& runs) {
  std::size_t sum = 0;
  for (std::string_view run : runs) {
    while (!run.empty()) {
      const std::size_t at = Set::FindIn(run);
      sum += at;
      run.remove_prefix(std::min(run.size(), at + 1));
    }
  }
  return sum;
}

std::vector<std::string_view> Statements(std::string_view file, std::size_t length) {
  std::vector<std::string_view> runs;
  for (std::size_t at = 0; at < file.size(); at += length) runs.push_back(file.substr(at, length));
  return runs;
}

// The text between the escape sequences, as the ANSI mirror hands it to the
// console (a sequence ends at its first letter).
std::vector<std::string_view> BetweenSequences(std::string_view file) {
  std::vector<std::string_view> runs;
  std::size_t at = 0;
  while (at < file.size()) {
    const std::size_t escape = std::min(file.find('\x1b', at), file.size());
    if (escape > at) runs.push_back(file.substr(at, escape - at));
    at = escape;
    while (at < file.size() && !std::isalpha(static_cast<unsigned char>(file[at]))) ++at;
    ++at;
  }
  return runs;
}

struct Workload {
  std::string name;
  std::vector<std::string_view> runs;
  std::function<std::size_t(const std::vector<std::string_view>&)> before, after;
};

double NanosecondsPerByte(const Workload& w, bool after, std::size_t bytes, std::size_t& result) {
  const auto start = Clock::now();
  result = after ? w.after(w.runs) : w.before(w.runs);
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(bytes);
}

template <typename Before, typename After>
Workload Make(std::string name, std::vector<std::string_view> runs) {
  return {std::move(name), std::move(runs), SearchAll<Before>, SearchAll<After>};
}

}  // namespace

// One callgrind dump for each side of each workload, named
// "number|side|bytes|workload".
void CountInstructions(const std::vector<Workload>& workloads) {
  for (std::size_t number = 0; number < workloads.size(); ++number) {
    const Workload& w = workloads[number];
    std::size_t bytes = 0, result = 0;
    for (std::string_view run : w.runs) bytes += run.size();
    for (bool after : {false, true}) {
      CALLGRIND_ZERO_STATS;
      NanosecondsPerByte(w, after, bytes, result);
      const std::string name = std::to_string(number) + "|" + std::string(after ? "after" : "before") + "|" + std::to_string(bytes) + "|" + w.name;
      CALLGRIND_DUMP_STATS_AT(name.c_str());
    }
  }
}

int main(int argc, char** argv) {
  const bool instructions = argc > 1 && std::string(argv[1]) == "--instructions";
  const int rounds = argc > 1 && !instructions ? std::atoi(argv[1]) : 15;
  using B = Sets<ByteSetBefore>;
  using A = Sets<ByteSet>;
  const std::string file = bench::DisplayFile(4'000'000);
  const std::string plain(1 << 20, 'x');

  std::vector<Workload> workloads;
  workloads.push_back(Make<B::Avatar, A::Avatar>("AVATAR set, 128-byte statements", Statements(file, 128)));
  workloads.push_back(
      Make<B::InlineCodes, A::InlineCodes>("inline-code set, 128-byte statements", Statements(file, 128)));
  workloads.push_back(Make<B::Escape, A::Escape>("ESC, 128-byte statements", Statements(file, 128)));
  workloads.push_back(Make<B::Console, A::Console>("console set, text between sequences", BetweenSequences(file)));
  for (std::size_t length : {3u, 7u, 12u, 16u, 24u, 40u, 128u, 4096u})
    workloads.push_back(Make<B::InlineCodes, A::InlineCodes>(
        "inline-code set, runs of " + std::to_string(length) + " with none", Statements(plain, length)));

  if (instructions) {
    CountInstructions(workloads);
    return 0;
  }
  std::printf("%-46s %12s %12s %8s\n", "ns per byte (median of rounds)", "before", "this source", "ratio");
  for (const Workload& w : workloads) {
    std::size_t bytes = 0;
    for (std::string_view run : w.runs) bytes += run.size();
    std::vector<double> before, after;
    std::size_t beforeResult = 0, afterResult = 0;
    for (int round = 0; round < rounds; ++round) {
      before.push_back(NanosecondsPerByte(w, false, bytes, beforeResult));
      after.push_back(NanosecondsPerByte(w, true, bytes, afterResult));
    }
    const double b = bench::Quantile(before, 0.5), a = bench::Quantile(after, 0.5);
    std::printf("%-46s %12.4f %12.4f %8.2f%s\n", w.name.c_str(), b, a, b / a,
                beforeResult == afterResult ? "" : "  RESULTS DIFFER");
  }
  return 0;
}
