// LIMITS.RA of the sample installation: one 80-byte record per security
// level with the daily time and the download limits by connection speed.
#include "record_put.h"
#include "ra_files.h"
#include "writers.h"

namespace ra_setup {
namespace {

// Download limits at a scale: 300 bps up to 19200 bps, any other speed, local.
LimitsEntry SampleLevel(std::uint16_t security, std::uint16_t minutes, std::uint16_t scale) {
  LimitsEntry entry{security, minutes, {}};
  const std::uint16_t base[limits::kDownloadCount] = {10, 20, 30, 40, 50, 60,
                                                      70, 80, 90, 100, 110, 120};
  for (std::size_t i = 0; i < limits::kDownloadCount; ++i) {
    entry.downloadK[i] = static_cast<std::uint16_t>(base[i] * scale);
  }
  return entry;
}

}  // namespace

std::vector<LimitsEntry> LimitsOf(const Settings& s) {
  if (!s.limits.empty()) return s.limits;
  return {SampleLevel(10, 30, 1), SampleLevel(100, 90, 5), SampleLevel(200, 120, 10),
          SampleLevel(32000, 1440, 50)};
}

LimitsEntry LimitsFor(const std::vector<LimitsEntry>& entries, std::uint16_t security) {
  LimitsEntry best{};
  for (const LimitsEntry& entry : entries) {
    if (entry.security > best.security && entry.security <= security) best = entry;
  }
  return best;
}

std::size_t DownloadIndexFor(std::uint16_t baud) {
  if (baud == 0) return limits::kLocalIndex;
  for (std::size_t i = 0; i < std::size(limits::kDownloadSpeeds); ++i) {
    if (limits::kDownloadSpeeds[i] == baud) return i;
  }
  return limits::kOtherSpeedIndex;
}

Bytes BuildLimits(const Settings& s) {
  std::vector<LimitsRecordImage> records;
  for (const LimitsEntry& entry : LimitsOf(s)) {
    LimitsRecordImage& record = records.emplace_back();
    record.set(limits::security, entry.security);
    record.set(limits::dailyMinutes, entry.dailyMinutes);
    for (std::size_t i = 0; i < limits::kDownloadCount; ++i) {
      record.set(limits::download(i), entry.downloadK[i]);
    }
  }
  return BytesOf(records);
}

}  // namespace ra_setup
