// Settings: everything the fixture writer needs to know about the BBS
// installation and the caller, each with the default a sample system has.
// Node and line numbers count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ra_files.h"

namespace ra_setup {

struct OtherCaller {
  int line = 0;
  std::string name;
};

struct LanguageEntry {
  std::string name;
  std::string ralFile;  // stored exactly as given; may be empty
};

struct LimitsEntry {
  std::uint16_t security = 0;
  std::uint16_t dailyMinutes = 0;
  std::array<std::uint16_t, limits::kDownloadCount> downloadK{};
};

struct GroupEntry {
  std::string name;
};

// One EXITINFO.BBS field set by name, written after every other field.
struct FieldAssignment {
  std::string field;
  std::string value;
};

struct Settings {
  std::string rootDir;  // the installation's top directory, absolute

  // The system.
  int node = 1;
  bool multiLine = true;
  bool dosPaths = false;
  bool configInStartDir = false;
  std::uint16_t version = 0x0200;
  std::optional<std::string> logPath;        // default: the system directory's RA.LOG
  std::optional<std::string> semaphoreDir;   // default: the system directory's SEMA; "" = none
  bool shortLog = false;
  bool inlineCommands = false;
  bool swapForShell = false;
  bool directScreenWrites = true;
  bool snowCheck = false;
  std::uint8_t statusForeground = 0, statusBackground = 7;
  std::uint8_t alertForeground = 15, alertBackground = 4;
  std::array<std::string, 10> sysopCommands{};  // function-key commands 1 to 10
  std::string pagingStart = "08:00", pagingEnd = "22:00";
  int pagingMode = 1;
  std::string errorFreeSuffix = "/ARQ";
  std::string bbsName = "Tvvantor Sample BBS";
  std::string sysopName = "Sam Sysop";

  // The caller.
  std::string name = "Joe Caller";
  std::string alias = "Joe";
  std::string location = "Leeds, UK";
  std::uint16_t baud = 0;
  int com = 1;
  std::uint16_t security = 100;
  std::uint16_t timeLeft = 60;
  std::int16_t elapsed = 0;
  bool ansi = true;
  bool avatar = false;
  bool rip = false;
  bool clearScreen = true;
  bool errorFree = false;
  bool wantChat = false;
  std::uint8_t language = 1;
  std::uint8_t dateFormat = 1;
  std::uint16_t screenLength = 24;
  std::uint8_t statusPage = 1;
  std::string birthDate = "07-14-70";
  std::string timeOfCreation = "00:00";
  std::vector<FieldAssignment> exitInfoFields;

  // USERON.BBS: the caller's line (0 = the caller has no record) and others.
  int callerUserOnLine = 1;
  bool callerUserOnLineGiven = false;  // otherwise it follows the node
  std::vector<OtherCaller> otherCallers;

  // Language files: record 1 is English with the written ENGLISH.RAL.
  std::vector<LanguageEntry> extraLanguages;
  std::vector<std::pair<int, std::string>> ralTexts;  // texts replaced or added
  std::uint8_t ralColour = 0;

  std::vector<LimitsEntry> limits;  // empty: the sample levels
  std::vector<GroupEntry> fileGroups, msgGroups;  // empty: the sample groups
  std::array<std::uint16_t, 3> msgInfo = {1, 120, 118};
  std::vector<std::string> nodeMessages;  // lines of NODE<n>.RA; none = no file

  // What to leave out.
  bool writeConfig = true, writeModem = true, writeExitInfo = true, writeDorInfo = true,
       writeUserOn = true, writeLanguage = true, writeLimits = true, writePageStat = true;

  // The door's program directory.
  std::string doorBinary;
  std::string doorFilesDir;

  bool printEnv = false;
};

}  // namespace ra_setup
