// ControlAbove: the control layer's one way to call up. A hot key shows a
// display file (the lock-out screen, a sysop's macro); showing files is the
// display layer's, which registers its operation here as the Door is made,
// so this layer does not name it and links without it.
#pragma once

#include <cstdint>

#include "control/display_paging.h"
#include "util/missing_layer.h"
#include "util/text.h"

// Registered by the display layer; `display` is its context.
struct ControlFileCalls {
  // Shows a display file with the keys that stop it and its paging; tells
  // what DisplayFile tells (shown, not found, or the key that ended it).
  std::uint8_t (*displayFile)(void* display, const Text& name, const Text& stopKeys, Paging paging);
};

class ControlAbove {
 public:
  void Register(const ControlFileCalls& calls, void* display) {
    files_ = &calls;
    display_ = display;
  }
  void RequireRegistered() const { Files(); }

  std::uint8_t DisplayFile(const Text& name, const Text& stopKeys, Paging paging) const {
    return Files().displayFile(display_, name, stopKeys, paging);
  }

 private:
  const ControlFileCalls& Files() const {
    if (files_ == nullptr) MissingLayer("the control layer's file display (display)");
    return *files_;
  }

  const ControlFileCalls* files_ = nullptr;
  void* display_ = nullptr;
};
