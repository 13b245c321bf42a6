// CursorReportCatcher: the answer of the caller's terminal to "where is the
// cursor" (ESC [ row ; column R), picked out of the bytes the caller sends
// while that answer may come, so that it never reaches the key translator
// as keys. Every other byte is given back in the order it came. Holds its
// whole state between bytes, so an answer that arrives in pieces is caught.
// Columns count from 1, as the terminal reports them.
//
// CharsetProbeState: where the door stands in asking the terminal which
// character set it shows (charset_probe.h does the asking).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class CursorReportCatcher {
 public:
  // Looks at one byte from the caller. The column when the byte ends a
  // report (the report's bytes are then gone); nothing otherwise.
  std::optional<int> Feed(std::uint8_t byte);
  // The bytes given back, oldest first, one at a time.
  bool HasReleased() const { return !released_.empty(); }
  std::optional<std::uint8_t> TakeReleased();
  // While the door waits for the answer, everything from ESC on is held,
  // since the answer is expected there and then. Once it is late, keys are
  // what the bytes most likely are: ESC and "[" are given back at once, so
  // the key translator times a lone ESC as it always does, and only from
  // the first digit on is anything held. Held introducers are given back
  // when that changes.
  void PassIntroducers();
  // Gives back whatever is held: a report no longer waited for.
  void ReleaseAll();
  bool Holding() const { return !held_.empty(); }

 private:
  enum class Stage : std::uint8_t { None, Esc, Bracket, Row, Column };
  void Introducer(std::uint8_t byte);
  void Hold(std::uint8_t byte) { held_ += static_cast<char>(byte); }
  std::optional<int> BreakOff(std::uint8_t byte);

  Stage stage_ = Stage::None;
  bool passIntroducers_ = false;
  int digits_ = 0;   // of the number being read
  int column_ = 0;
  std::string held_;
  std::string released_;
};

struct CharsetProbeState {
  enum class Phase : std::uint8_t {
    Off,     // nothing asked, or the answer is in: bytes go straight to keys
    Asking,  // the question is out and the door waits for the answer until `due`
    Late,    // the wait ran out; an answer that comes until `due` is dropped
  };
  Phase phase = Phase::Off;
  std::chrono::nanoseconds due{0};  // on the clock's elapsed time
  std::optional<int> column;        // the answer's column, once it came in time
  CursorReportCatcher catcher;
};
