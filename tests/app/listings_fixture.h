// Test support for the listings door: a complete installation with the
// door's shipped display and listings files, a remote ANSI caller whose keys
// arrive on a timetable of the virtual clock, and the local screen as it was
// when each batch of keys arrived. Screen columns and rows count from 1 here.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_block.h"
#include "lifecycle/door_fixture.h"
#include "platform/pure/screen.h"
#include "support/sample_listing.h"

namespace listings_test {

inline constexpr const char* kRight = "\x1b[C";
inline constexpr const char* kLeft = "\x1b[D";
inline constexpr const char* kUp = "\x1b[A";
inline constexpr const char* kDown = "\x1b[B";
inline constexpr const char* kEnter = "\r";

inline constexpr std::uint8_t kHighlighted = 0x7E;  // yellow on the light grey bar
inline constexpr std::uint8_t kPlain = 0x0E;        // yellow on black
inline constexpr std::uint8_t kConfirmed = 0x0A;    // light green on black

// The caller's keys in batches. A batch goes onto the line once the door
// has taken every key before it and the clock has moved on `afterTicks`
// (at least one) since then; the local screen and the place in the caller's
// output are recorded at that moment. The clock moves only while the door
// waits, so a batch of at least one tick arrives when the door is waiting
// for keys or pausing, never while it shows a display file (which drops
// the keys typed ahead of it, as a door does).
class ScriptedCaller {
 public:
  struct Batch {
    std::string keys;
    std::int32_t afterTicks;
  };

  ScriptedCaller(VirtualPlatform& vp, const KeyInputState& keys) : vp_(vp), keys_(keys) {
    vp_.link().SetPollHook([this] {
      Release();
      if (alsoAtPoll_) alsoAtPoll_();
    });
  }
  // What else happens at each poll of the line, after the keys due have
  // gone onto it (another node taking a lock, say).
  void AlsoAtEachPoll(std::function<void()> action) { alsoAtPoll_ = std::move(action); }
  void Type(std::string keys, std::int32_t afterTicks = 1) { batches_.push_back({std::move(keys), afterTicks}); }
  // Drops the carrier instead of typing, once the clock has moved on.
  void HangUp(std::int32_t afterTicks) {
    Type(std::string(), afterTicks);
    hangUpAt_ = batches_.size() - 1;
  }

  // The screen just before batch i arrived.
  const Screen& ScreenAt(std::size_t i) const { return screens_.at(i); }
  // Everything sent to the caller (call after the door has ended).
  const std::string& Transcript() {
    transcript_ += vp_.link().TakeSent();
    return transcript_;
  }
  // The caller's output between the arrival of batch `from` and batch `to`
  // (or the end).
  std::string SentBetween(std::size_t from, std::size_t to = SIZE_MAX) {
    const std::string& all = Transcript();
    const std::size_t begin = marks_.at(from);
    const std::size_t end = to == SIZE_MAX ? all.size() : marks_.at(to);
    return all.substr(begin, end - begin);
  }
  // The caller's output before batch i arrived.
  std::string SentBefore(std::size_t i) { return Transcript().substr(0, marks_.at(i)); }
  std::size_t Released() const { return next_; }

 private:
  void Release() {
    const std::int32_t now = vp_.clock().Ticks();
    // Keys still on the line, or read from it but not yet taken by the door.
    if (vp_.link().InputWaiting() > 0 || !keys_.remoteKeys.empty() || !keys_.localKeys.empty()) {
      lastBusy_ = now;
      return;
    }
    if (next_ >= batches_.size()) return;
    if (!started_) lastBusy_ = now, started_ = true;
    if (now - lastBusy_ < std::max<std::int32_t>(1, batches_[next_].afterTicks)) return;
    screens_.push_back(vp_.console().screen());
    transcript_ += vp_.link().TakeSent();
    marks_.push_back(transcript_.size());
    if (next_ == hangUpAt_) vp_.link().SetCarrier(false);
    vp_.link().QueueInput(batches_[next_].keys);
    lastBusy_ = now;
    ++next_;
  }

  VirtualPlatform& vp_;
  const KeyInputState& keys_;
  std::vector<Batch> batches_;
  std::vector<Screen> screens_;
  std::vector<std::size_t> marks_;
  std::string transcript_;
  std::size_t next_ = 0;
  std::size_t hangUpAt_ = SIZE_MAX;
  std::function<void()> alsoAtPoll_;
  std::int32_t lastBusy_ = 0;
  bool started_ = false;
};

inline std::string Shown(const Screen& screen, int column, int row, std::size_t length) {
  return screen.RowText(row - 1).substr(static_cast<std::size_t>(column - 1), length);
}
inline std::uint8_t AttrAt(const Screen& screen, int column, int row) {
  return screen.at(column - 1, row - 1).attr;
}


// The welcome line after `steps` moves of its first character to its end.
inline std::string MarqueeAfter(std::size_t steps) {
  const std::string text = "........Welcome To vOSK's Tv-Vantor V1.00\xe2.";
  const std::size_t k = steps % text.size();
  return text.substr(k) + text.substr(0, k);
}

// A remote ANSI caller on COM1 of a multi-line system, with the door's
// shipped files in its program directory.
class ListingsTest : public door_test::DoorFixture {
 protected:
  ListingsTest() : caller(vp, door.keys) {
    inst.exitInfo.set(exitinfo::baudRate, 19200);
    inst.exitInfo.set(exitinfo::user::attribute, 0x08 | 0x02);  // ANSI, clear screen
    for (const auto& file : std::filesystem::directory_iterator(std::string(TVV_SOURCE_DIR) + "/data/door")) {
      std::filesystem::copy_file(file.path(), inst.DoorDir() + "/" + file.path().filename().string());
    }
  }
  int RunListingsDoor() {
    inst.WriteAll();
    return Run(MainBlock);
  }
  std::string DoorFile(const std::string& name) { return inst.dir.Read("DOOR/" + name); }
  std::string FirstLine(const std::string& name) {
    const std::string all = DoorFile(name);
    return all.substr(0, all.find("\r\n"));
  }
  // The four files, to compare before and after.
  std::string ListingFiles() {
    return DoorFile("TvProg.Dat") + "|" + DoorFile("Tvchan.Dat") + "|" + DoorFile("TvTime.Dat") + "|" +
           DoorFile("TvDay.Dat");
  }
  std::size_t LogCount(const std::string& text) {
    const std::string log = inst.Log();
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  ScriptedCaller caller;
};

}  // namespace listings_test
