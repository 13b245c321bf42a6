// Small test doubles of the platform for the text operations' tests: a clock
// that shows a set date and time, a console that records every call beside
// its cells, and a multitasker that counts the time slices it is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalDateTime at = {}) : now(at) {}
  std::int32_t Ticks() override { return 1; }
  LocalDateTime Now() override {
    ++reads;
    return now;
  }
  void Delay(unsigned) override {}

  LocalDateTime now;
  int reads = 0;
};

// Keeps the cells, the attribute and the cursor, and logs every call other
// than the reads of screen() and TextAttr(), so a test can see that an
// operation touched nothing else.
class RecordingConsole : public Console {
 public:
  Screen& screen() override { return cells; }
  std::uint8_t TextAttr() const override { return attr; }
  void SetTextAttr(std::uint8_t a) override { Log("SetTextAttr"); attr = a; }
  void Write(std::string_view) override { Log("Write"); }
  int WhereX() const override { return x; }
  int WhereY() const override { return y; }
  void GotoXY(int column, int row) override { Log("GotoXY"); x = column; y = row; }
  void Window(int, int, int, int) override { Log("Window"); }
  void ClrScr() override { Log("ClrScr"); }
  void ClrEol() override { Log("ClrEol"); }
  void InsLine() override { Log("InsLine"); }
  void DelLine() override { Log("DelLine"); }
  bool KeyPressed() override { Log("KeyPressed"); return false; }
  std::uint8_t ReadKey() override { Log("ReadKey"); return 0; }
  void Present() override { Log("Present"); }
  bool Headless() const override { return true; }
  void SetMessagesToStandardError(bool) override { Log("SetMessagesToStandardError"); }
  void Suspend() override { Log("Suspend"); }
  void Resume() override { Log("Resume"); }
  void SpeakerOff() override { Log("SpeakerOff"); }

  Screen cells;
  std::uint8_t attr = 0x07;
  int x = 1, y = 1;
  std::vector<std::string> calls;

 private:
  void Log(const char* what) { calls.emplace_back(what); }
};

class CountingMultitasker : public Multitasker {
 public:
  bool WantsIdleTime() const override { return false; }
  void WaitUntilNextTick() override { ++slicesGiven; }
  int slicesGiven = 0;
};
