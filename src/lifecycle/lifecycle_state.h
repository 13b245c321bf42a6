// LifecycleState: the start-up's BBS detectors.
#pragma once

#include <array>
#include <cstdint>

#include "control/control_state.h"
#include "util/text.h"

class Door;

struct BbsDetector {
  bool (*detect)(Door&) = nullptr;
  Hook exitRoutine = kNoHook;  // runs instead of writing EXITINFO.BBS back
  Text name;                   // at most 16 characters
};

struct LifecycleState {
  static constexpr int kMaxDetectors = 4;

  std::int16_t detectorCount = 0;
  std::array<BbsDetector, kMaxDetectors + 1> bbsDetectors{};
};
