// VirtualMultitasker: counted, instant idle release.
#include "platform/virtual/virtual_multitasker.h"

#include "platform/virtual/virtual_clock.h"

void VirtualMultitasker::WaitUntilNextTick() {
  ++calls_;
  if (clock_ != nullptr) clock_->AdvanceTicks(1);
  if (idleHook_) idleHook_();
}

void VirtualMultitasker::IdleFor(std::chrono::nanoseconds longest) {
  lastLongest_ = longest;
  WaitUntilNextTick();
}

void VirtualMultitasker::Unwatch(int fd) {
  auto found = watched_.find(fd);
  if (found != watched_.end() && --found->second <= 0) watched_.erase(found);
}
