// A faster clock for one program under test, preloaded (LD_PRELOAD) into the
// built door by an end-to-end test that would otherwise wait real minutes:
// the monotonic clock runs kFactor times as fast from the moment the library
// is loaded, and every sleep and poll timeout is that much shorter. The door
// itself is the release binary, unchanged: nothing in it can be told to run
// its clock faster, only a test can put this library under it. The wall
// clock (CLOCK_REALTIME) is left alone, so dates and log times stay true.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cstdint>

namespace {

constexpr std::int64_t kFactor = 10;
constexpr std::int64_t kBillion = 1000000000;

std::int64_t NanosecondsOf(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * kBillion + t.tv_nsec; }

timespec TimespecOf(std::int64_t nanoseconds) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(nanoseconds / kBillion);
  t.tv_nsec = static_cast<long>(nanoseconds % kBillion);
  return t;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using ClockGettime = int (*)(clockid_t, timespec*);
using ClockGetres = int (*)(clockid_t, timespec*);
using Nanosleep = int (*)(const timespec*, timespec*);
using Ppoll = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
using Poll = int (*)(pollfd*, nfds_t, int);

ClockGettime RealClockGettime() {
  static const ClockGettime real = Next<ClockGettime>("clock_gettime");
  return real;
}

bool Monotonic(clockid_t clock) {
  return clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_COARSE || clock == CLOCK_MONOTONIC_RAW ||
         clock == CLOCK_BOOTTIME;
}

// Every monotonic clock is scaled about the same instant, so the coarse and
// the exact readings stay as close as they are unscaled (times kFactor).
std::int64_t Origin() {
  static const std::int64_t origin = [] {
    timespec now{};
    RealClockGettime()(CLOCK_MONOTONIC, &now);
    return NanosecondsOf(now);
  }();
  return origin;
}

[[maybe_unused]] const std::int64_t kOriginAtLoad = Origin();

// A sleep of `nanoseconds` on the fast clock, in real nanoseconds (never
// shortened to nothing, so a wait still gives way).
std::int64_t RealSpan(std::int64_t nanoseconds) {
  return nanoseconds <= 0 ? nanoseconds : (nanoseconds + kFactor - 1) / kFactor;
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t clock, timespec* out) {
  const int result = RealClockGettime()(clock, out);
  if (result == 0 && Monotonic(clock)) {
    const std::int64_t origin = Origin();
    *out = TimespecOf(origin + (NanosecondsOf(*out) - origin) * kFactor);
  }
  return result;
}

int clock_getres(clockid_t clock, timespec* out) {
  static const ClockGetres real = Next<ClockGetres>("clock_getres");
  const int result = real(clock, out);
  if (result == 0 && Monotonic(clock)) *out = TimespecOf(NanosecondsOf(*out) * kFactor);
  return result;
}

int nanosleep(const timespec* request, timespec* left) {
  static const Nanosleep real = Next<Nanosleep>("nanosleep");
  const timespec shorter = TimespecOf(RealSpan(NanosecondsOf(*request)));
  const int result = real(&shorter, left);
  if (result != 0 && left != nullptr) *left = TimespecOf(NanosecondsOf(*left) * kFactor);
  return result;
}

int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  static const Ppoll real = Next<Ppoll>("ppoll");
  if (timeout == nullptr) return real(fds, count, nullptr, mask);
  const timespec shorter = TimespecOf(RealSpan(NanosecondsOf(*timeout)));
  return real(fds, count, &shorter, mask);
}

int poll(pollfd* fds, nfds_t count, int milliseconds) {
  static const Poll real = Next<Poll>("poll");
  return real(fds, count, milliseconds <= 0 ? milliseconds : static_cast<int>(RealSpan(milliseconds)));
}

}  // extern "C"
