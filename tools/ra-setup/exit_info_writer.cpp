// EXITINFO.BBS of the sample installation: the caller's record as a BBS
// leaves it for a door, with plausible values in every field the door reads.
#include "record_put.h"
#include "writers.h"

namespace ra_setup {
namespace {

constexpr std::uint8_t kAttributeClearScreen = 0x02;
constexpr std::uint8_t kAttributeAnsi = 0x08;
constexpr std::uint8_t kAttribute2Avatar = 0x02;
// The caller is record 1 of USERS.BBS, after the sysop.
constexpr std::int16_t kCallerUserRecord = 1;

void PutCallState(ExitInfoRecord& r, const Settings& s) {
  namespace x = exitinfo;
  r.set(x::baudRate, s.baud);
  r.set(x::systemCalls, 1234);
  PutText(r, x::lastCallerName, s.sysopName);
  r.set(x::eventStatus, 0);
  PutText(r, x::eventStartTime, "00:00");
  r.set(x::eventErrorLevel, 0);
  r.set(x::timeLimit, s.timeLeft);
  r.set(x::userRecord, kCallerUserRecord);
  r.set(x::numberPages, 0);
  LimitsEntry limits = LimitsFor(LimitsOf(s), s.security);
  r.set(x::downloadLimit, limits.downloadK[DownloadIndexFor(s.baud)]);
  PutText(r, x::timeOfCreation, s.timeOfCreation);
  r.set(x::wantChat, s.wantChat);
  r.set(x::errorFreeConnect, s.errorFree);
  r.set(x::sysopNext, false);
  r.set(x::emsiCall, false);
  r.set(x::statusLine, s.statusPage);
  r.set(x::ripMode, s.rip);
}

void PutIdentity(ExitInfoRecord& r, const Settings& s) {
  namespace u = exitinfo::user;
  PutText(r, u::name, s.name);
  PutText(r, u::location, s.location);
  PutText(r, u::address1, "1 Station Road");
  PutText(r, u::address2, "Headingley");
  PutText(r, u::address3, "LS6 1AA");
  PutText(r, u::handle, s.alias);
  PutText(r, u::dataPhone, "0113-496-0000");
  PutText(r, u::voicePhone, "0113-496-0001");
  PutText(r, u::birthDate, s.birthDate);
  PutText(r, u::forwardTo, "");
  r.set(u::sex, 0);
}

void PutTerminal(ExitInfoRecord& r, const Settings& s) {
  namespace u = exitinfo::user;
  std::uint8_t attribute = 0;
  if (s.ansi) attribute |= kAttributeAnsi;
  if (s.clearScreen) attribute |= kAttributeClearScreen;
  r.set(u::attribute, attribute);
  r.set(u::attribute2, s.avatar ? kAttribute2Avatar : 0);
  r.set(u::screenLength, s.screenLength);
  r.set(u::language, s.language);
  r.set(u::dateFormat, s.dateFormat);
  r.set(u::defaultProtocol, 'Z');
}

void PutHistory(ExitInfoRecord& r, const Settings& s) {
  namespace u = exitinfo::user;
  PutText(r, u::lastTime, "19:45");
  PutText(r, u::lastDate, "12-01-26");
  PutText(r, u::firstDate, "03-15-25");
  PutText(r, u::subDate, "03-15-27");
  r.set(u::security, s.security);
  r.set(u::elapsed, s.elapsed);
  r.set(u::callCount, 42);
  r.set(u::msgsPosted, 7);
  r.set(u::lastRead, 100);
  r.set(u::uploads, 3);
  r.set(u::downloads, 12);
  r.set(u::uploadsK, 150);
  r.set(u::downloadsK, 900);
  r.set(u::credit, 0);
  r.set(u::group, 1);
  r.set(u::msgArea, 1);
  r.set(u::fileArea, 1);
  r.set(u::fileGroup, 1);
  r.set(u::msgGroup, 1);
}

}  // namespace

ExitInfoRecord BuildExitInfo(const Settings& s) {
  ExitInfoRecord r;
  PutCallState(r, s);
  PutIdentity(r, s);
  PutTerminal(r, s);
  PutHistory(r, s);
  for (const FieldAssignment& a : s.exitInfoFields) AssignExitInfoField(r, a);
  return r;
}

}  // namespace ra_setup
