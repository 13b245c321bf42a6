// LifecycleState: the start-up's BBS detectors.
#pragma once

#include <array>
#include <cstdint>

#include "util/text.h"

class Door;

// A BBS the door can be started by: how to tell it started this call, and
// what to do at the end instead of writing EXITINFO.BBS back.
using DetectorRoutine = void (*)(Door&);
struct BbsDetector {
  bool (*detect)(Door&) = nullptr;
  DetectorRoutine exitRoutine = nullptr;
  Text name;                   // at most 16 characters
};

struct LifecycleState {
  static constexpr int kMaxDetectors = 4;

  std::int16_t detectorCount = 0;
  std::array<BbsDetector, kMaxDetectors + 1> bbsDetectors{};
};
