// FGROUPS.RA and MGROUPS.RA of the sample installation: record k - 1 holds
// group k, its number and name.
#include "record_put.h"
#include "ra_files.h"
#include "writers.h"

namespace ra_setup {

std::vector<GroupEntry> FileGroupsOf(const Settings& s) {
  if (!s.fileGroups.empty()) return s.fileGroups;
  return {{"General Files"}, {"Utilities"}, {"Television Guides"}};
}

std::vector<GroupEntry> MsgGroupsOf(const Settings& s) {
  if (!s.msgGroups.empty()) return s.msgGroups;
  return {{"Local Areas"}, {"Network Echoes"}};
}

Bytes BuildGroups(const std::vector<GroupEntry>& groups) {
  std::vector<GroupRecordImage> records(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    records[i].set(groups::number, static_cast<std::uint16_t>(i + 1));
    PutText(records[i], groups::name, groups[i].name);
  }
  return BytesOf(records);
}

}  // namespace ra_setup
