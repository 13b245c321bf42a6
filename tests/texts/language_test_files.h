// Test support for the language texts: .RAL and LANGUAGE.RA files built
// byte by byte, and a door on the virtual platform whose start directory
// (NODE1) and BBS directory (RA) lie in a temporary directory. Text numbers
// and languages count from 1.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "call/exit_info_changes.h"
#include "support/started_door.h"
#include "texts/language.h"
#include "display/language_load.h"
#include "util/pad_trim.h"

namespace language_test {

// One text of a .RAL file as stored: its colour byte and its characters.
struct RalEntry {
  std::uint8_t colour = 0;
  std::string chars;
};

inline void PutWord(std::string& bytes, std::size_t at, std::uint16_t word) {
  bytes[at] = static_cast<char>(word & 0xFF);
  bytes[at + 1] = static_cast<char>(word >> 8);
}

// The index word that names an entry at `position`: with position = 255k + r
// (r < 255) it is 256k + r, which the reader's w - w div 256 turns back.
inline std::uint16_t IndexWordFor(std::size_t position) {
  return static_cast<std::uint16_t>(position + position / 255);
}

// A .RAL file: the count, one index word per text, then the entries in order.
inline std::string RalBytes(const std::vector<RalEntry>& entries) {
  std::string bytes(2 + 2 * entries.size(), '\0');
  PutWord(bytes, 0, static_cast<std::uint16_t>(entries.size()));
  for (std::size_t n = 1; n <= entries.size(); ++n) {
    PutWord(bytes, 2 * n, IndexWordFor(bytes.size()));
    bytes += static_cast<char>(entries[n - 1].colour);
    bytes += entries[n - 1].chars;
  }
  return bytes;
}

struct LanguageEntry {
  std::string name;
  std::string ralFile;
  std::string textDir;
};

// LANGUAGE.RA records; the bytes no field names are filled with a pattern,
// so a reader that shifts a field shows it.
inline std::string LanguageList(const std::vector<LanguageEntry>& languages) {
  std::string bytes;
  for (std::size_t k = 0; k < languages.size(); ++k) {
    LanguageRecord record;
    for (std::size_t i = 0; i < record.kSize; ++i) record.bytes()[i] = static_cast<std::uint8_t>(0x80 + k + i);
    record.set(languagera::name, Text(languages[k].name));
    record.set(languagera::ralFile, Text(languages[k].ralFile));
    record.set(languagera::textDir, Text(languages[k].textDir));
    bytes.append(reinterpret_cast<const char*>(record.bytes().data()), record.kSize);
  }
  return bytes;
}

// A door that has found its installation but not started the call.
class LanguageFixture : public ::testing::Test, protected StartedDoor {
 protected:
  LanguageFixture() : StartedDoor(Installation().BeforeStart()) {}
  // The same installation with what a test names of the call, started.
  explicit LanguageFixture(const StartedDoorBuilder& call) : StartedDoor(call) {}
  static StartedDoorBuilder Installation() {
    return StartedDoorBuilder().StartIn("NODE1").BbsDir("RA").LogFile("RA/RA.LOG");
  }

  // The language the caller chose, as the call's record gives it; and that
  // record's language afterwards, which goes back to the BBS.
  void SetLanguage(std::uint8_t language) { SetCallersLanguage(door, language); }
  std::uint8_t Language() const { return door.call.exitInfo.get(exitinfo::user::language); }
  Text RecordName() const { return LanguageInUse(door).get(languagera::name); }
  Text RecordRalFile() const { return LanguageInUse(door).get(languagera::ralFile); }

  // A .RAL file in the BBS directory used as language 1; returns the door
  // after LoadLanguage, with no warning shown.
  void UseRal(const std::string& bytes) {
    const std::string path = dir.Write("RA/TEST.RAL", bytes);
    dir.Write("RA/LANGUAGE.RA", LanguageList({{"Test", path, ""}}));
    SetLanguage(1);
    LoadLanguage(door);
    ASSERT_EQ(ConsoleLines(), std::vector<std::string>{}) << "the test language did not load";
  }
  void UseTexts(const std::vector<RalEntry>& entries) { UseRal(RalBytes(entries)); }

  // The non-empty rows of the local screen, top first.
  std::vector<std::string> ConsoleLines() {
    std::vector<std::string> lines;
    std::istringstream rows(DumpScreen(vp.console().screen()));
    for (std::string row; std::getline(rows, row);) {
      if (!row.empty()) lines.push_back(row);
    }
    return lines;
  }
  std::string Log() const { return dir.Read("RA/RA.LOG"); }
  std::uint64_t PausedMilliseconds() { return vp.clock().delayedMilliseconds(); }
};

}  // namespace language_test
