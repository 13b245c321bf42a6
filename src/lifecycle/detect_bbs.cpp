// The detector table's turn in finding the BBS; the record's part of each
// step is the call's record layer's (call/bbs_detection).
#include "lifecycle/detect_bbs.h"

#include <algorithm>
#include <cstdint>

#include "call/bbs_detection.h"
#include "lifecycle/door.h"

void DetectBbs(Door& door) {
  FindRemoteAccess(door);
  if (FoundBbs(door) == BbsKind::None) {
    const std::int16_t count = std::min<std::int16_t>(door.lifecycle.detectorCount, LifecycleState::kMaxDetectors);
    RunFurtherDetectors(door, count, [&door](std::int16_t index) {
      const BbsDetector& detector = door.lifecycle.bbsDetectors[static_cast<std::size_t>(index)];
      return detector.detect != nullptr && detector.detect(door);
    });
  }
  if (FoundBbs(door) == BbsKind::None) EndWithoutBbs(door);
}
