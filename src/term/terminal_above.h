// TerminalAbove: the terminal layer's one way to call up. The output device
// polls and takes keys between chunks, waits for work while it waits for a
// stop key, and gives a key back; inline codes wait for Enter, pause, run a
// command and show a file; a restored whole screen redraws the status line;
// a drain stops when the caller's time is up. Those belong to the control
// and display layers, which register their operations here as the Door is
// made (a table of named operations and the layer's own context, as a
// callback struct is given to a terminal library), so this layer names
// neither and links without them.
#pragma once

#include <cstdint>
#include <optional>

#include "util/missing_layer.h"
#include "util/text.h"

// Registered by the control layer; `control` is its context.
struct TerminalKeyCalls {
  bool (*pollKeys)(void* control);           // runs the watch, takes waiting keys: true when one waits
  std::uint8_t (*getKey)(void* control);     // waits for a key and takes it
  void (*putKeyBack)(void* control, std::uint8_t key);  // in front of the buffer the last key came from
  void (*giveTimeSlice)(void* control);      // the door's one wait, until there is work
  std::uint8_t (*getKeyFrom)(void* control, const Text& keys);  // waits for one of keys
  void (*delay)(void* control, std::uint16_t milliseconds);
  void (*runCommand)(void* control, const Text& line);
  void (*redrawStatusLine)(void* control, std::uint8_t page);  // page 11 to 20: drawn even if unchanged
  // The ticks of the caller's time still to use, while the clock is using them.
  std::optional<std::uint32_t> (*callersTicksLeft)(const void* control);
};

// Registered by the display layer; `display` is its context.
struct TerminalFileCalls {
  // A file named by an inline code: shown as its own display, or inside the
  // display that runs.
  void (*showFileFromCode)(void* display, const Text& name);
};

class TerminalAbove {
 public:
  void Register(const TerminalKeyCalls& calls, void* control) {
    keys_ = &calls;
    control_ = control;
  }
  void Register(const TerminalFileCalls& calls, void* display) {
    files_ = &calls;
    display_ = display;
  }
  // Fails, naming what is missing, unless every layer above has registered.
  void RequireRegistered() const {
    Keys();
    Files();
  }

  bool PollKeys() const { return Keys().pollKeys(control_); }
  std::uint8_t GetKey() const { return Keys().getKey(control_); }
  void PutKeyBack(std::uint8_t key) const { Keys().putKeyBack(control_, key); }
  void GiveTimeSlice() const { Keys().giveTimeSlice(control_); }
  std::uint8_t GetKeyFrom(const Text& keys) const { return Keys().getKeyFrom(control_, keys); }
  void Delay(std::uint16_t milliseconds) const { Keys().delay(control_, milliseconds); }
  void RunCommand(const Text& line) const { Keys().runCommand(control_, line); }
  void RedrawStatusLine(std::uint8_t page) const { Keys().redrawStatusLine(control_, page); }
  std::optional<std::uint32_t> CallersTicksLeft() const { return Keys().callersTicksLeft(control_); }
  void ShowFileFromCode(const Text& name) const { Files().showFileFromCode(display_, name); }

 private:
  const TerminalKeyCalls& Keys() const {
    if (keys_ == nullptr) MissingLayer("the terminal's key input and wait (control)");
    return *keys_;
  }
  const TerminalFileCalls& Files() const {
    if (files_ == nullptr) MissingLayer("the terminal's file display (display)");
    return *files_;
  }

  const TerminalKeyCalls* keys_ = nullptr;
  void* control_ = nullptr;
  const TerminalFileCalls* files_ = nullptr;
  void* display_ = nullptr;
};
