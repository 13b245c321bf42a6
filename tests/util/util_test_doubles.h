// Small test doubles of the platform for the text operations' tests: a clock
// that shows a set date and time, a console that records every call beside
// its cells, and inert stand-ins for the rest so a Door can be built.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalDateTime now = {}) : now(now) {}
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
  bool Present() const override { return false; }
  void GiveTimeSlice() override { ++slicesGiven; }
  int slicesGiven = 0;
};

class InertFiles : public Files {
 public:
  std::string Resolve(std::string_view path) override { return std::string(path); }
  std::string BesideFinalTarget(std::string_view, std::string_view name) override { return std::string(name); }
  int Open(std::string_view, Access, Share, Disposition, std::unique_ptr<FileHandle>&) override { return 2; }
  int Delete(std::string_view) override { return 2; }
  int Rename(std::string_view, std::string_view) override { return 2; }
  int CreateReplacement(std::string_view, std::string_view, ReplacementFile&, std::unique_ptr<FileHandle>&) override {
    return 2;
  }
  int FindFirst(std::string_view, std::uint8_t, DirEntry&) override { return 18; }
  int LockExclusive(std::string_view, std::unique_ptr<FileHandle>&) override { return 2; }
};

class InertProcess : public Process {
 public:
  std::string CurrentDir() override { return "/"; }
  int ChangeDir(std::string_view) override { return 3; }
  std::optional<std::string> GetEnv(std::string_view) override { return std::nullopt; }
  std::string ProgramPath() override { return "/door/tvvantor"; }
  std::optional<std::string> DropFilePath() override { return std::nullopt; }
  void ReportStartFailure(std::string_view) override {}
  int Run(const std::vector<std::string>&) override { return -1; }
  bool TerminationRequested() override { return false; }
  bool HangUpSignalled() override { return false; }
};

class InertLink : public Link {
 public:
  bool Init(std::uint16_t) override { return false; }
  void Deinit() override {}
  std::uint16_t LineStatus() override { return kTransmitEmpty; }
  std::uint8_t ReceiveByte() override { return 0; }
  void Send(std::span<const std::uint8_t>) override {}
  void Flush() override {}
  void PurgeOutput() override {}
  void SetBreak(bool) override {}
  void SetDtr(bool) override {}
};

// Owns one of each double and the Platform bundle that refers to them.
struct TestPlatform {
  FixedClock clock;
  InertFiles files;
  InertProcess process;
  CountingMultitasker multitasker;
  RecordingConsole console;
  InertLink link;
  Platform platform{clock, files, process, multitasker, console, link};
};
