// The writers of the sample installation: one pure function per BBS file,
// building the file's bytes from the settings and the layout. Nothing here
// touches the disk; the installation plan collects the results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "call/bbs_files.h"
#include "call/exit_info.h"
#include "layout.h"
#include "settings.h"

namespace ra_setup {

using Bytes = std::vector<std::uint8_t>;

template <std::size_t N>
Bytes BytesOf(const RecordImage<N>& image) {
  return Bytes(image.bytes().begin(), image.bytes().end());
}

// A file of fixed records, one after another.
template <std::size_t N>
Bytes BytesOf(const std::vector<RecordImage<N>>& records) {
  Bytes out;
  out.reserve(N * records.size());
  for (const RecordImage<N>& record : records) {
    out.insert(out.end(), record.bytes().begin(), record.bytes().end());
  }
  return out;
}

ConfigImage BuildConfig(const Settings& settings, const Layout& layout);
ModemImage BuildModem(const Settings& settings);
ExitInfoRecord BuildExitInfo(const Settings& settings);
Bytes BuildDorInfo(const Settings& settings);
Bytes BuildUserOn(const Settings& settings);
Bytes BuildLanguageList(const Settings& settings, const Layout& layout);
Bytes BuildEnglishRal(const Settings& settings);
Bytes BuildLimits(const Settings& settings);
Bytes BuildPageStat(const Settings& settings);
Bytes BuildMsgInfo(const Settings& settings);
Bytes BuildUsers(const Settings& settings);
Bytes BuildGroups(const std::vector<GroupEntry>& groups);
std::vector<GroupEntry> FileGroupsOf(const Settings& settings);
std::vector<GroupEntry> MsgGroupsOf(const Settings& settings);
Bytes BuildNodeMessages(const Settings& settings);

// The limits records written, and the one the BBS applies to a level: the
// first with the highest level at or below it (all zeros when none is).
std::vector<LimitsEntry> LimitsOf(const Settings& settings);
LimitsEntry LimitsFor(const std::vector<LimitsEntry>& entries, std::uint16_t security);
// Which download limit of a limits record applies at a connection speed.
std::size_t DownloadIndexFor(std::uint16_t baud);

// Sets one EXITINFO.BBS field by its name ("user.security", "timeLimit", ...).
void AssignExitInfoField(ExitInfoRecord& record, const FieldAssignment& assignment);

// Parses a decimal number in [low, high]; what names it in the error.
long ParseNumber(const std::string& text, long low, long high, const std::string& what);

}  // namespace ra_setup
