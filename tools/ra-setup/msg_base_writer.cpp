// The message base files of the sample installation: MSGINFO.BBS with its
// three counters, and USERS.BBS with the sysop, the caller and the other
// callers, each a 1016-byte user record laid out as in EXITINFO.BBS.
#include "record_put.h"
#include "ra_files.h"
#include "writers.h"

namespace ra_setup {
namespace {

constexpr std::uint16_t kSysopSecurity = 32000;
constexpr std::uint16_t kOtherCallerSecurity = 100;

void AppendUserRecord(Bytes& out, const ExitInfoRecord& holder) {
  auto begin = holder.bytes().begin() + kUserRecordOffsetInExitInfo;
  out.insert(out.end(), begin, begin + kUsersRecordSize);
}

ExitInfoRecord HolderFor(const std::string& name, std::uint16_t security) {
  ExitInfoRecord holder;
  PutText(holder, exitinfo::user::name, name);
  holder.set(exitinfo::user::security, security);
  return holder;
}

}  // namespace

Bytes BuildMsgInfo(const Settings& s) {
  MsgInfoImage image;
  image.set(msginfo::word0, s.msgInfo[0]);
  image.set(msginfo::word2, s.msgInfo[1]);
  image.set(msginfo::word4, s.msgInfo[2]);
  return BytesOf(image);
}

// The caller's record is record 1, as EXITINFO.BBS's userRecord says.
Bytes BuildUsers(const Settings& s) {
  Bytes out;
  AppendUserRecord(out, HolderFor(s.sysopName, kSysopSecurity));
  AppendUserRecord(out, BuildExitInfo(s));
  for (const OtherCaller& other : s.otherCallers) {
    AppendUserRecord(out, HolderFor(other.name, kOtherCallerSecurity));
  }
  return out;
}

}  // namespace ra_setup
