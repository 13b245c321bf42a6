// Filling the caller's record from a DOOR32.SYS call.
#include "call/door32_record.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "call/call_start.h"
#include "call/door_call.h"

namespace {
constexpr std::int64_t kLocalCommType = 0, kSerialCommType = 1, kTelnetCommType = 2;
using exitinfo::user::kAnsiBit;
using exitinfo::user::kAvatarBit;
// The record's speed field is 16 bits. A line whose speed it cannot hold, or
// whose speed is not given (0: telnet has none), is recorded at the fastest
// the field holds; 0 would make the call a local one.
constexpr std::int64_t kFastestRecordedSpeed = 0xFFFF;
// Minutes left: 0 or less gives the one minute EXITINFO.BBS gives for 0.
constexpr std::int64_t kFewestMinutes = 1;
// What a Remote Access caller's record holds by default where DOOR32.SYS
// says nothing: a 24-line screen and the first status-line page.
constexpr std::uint16_t kScreenLength = 24;
constexpr std::uint8_t kFirstStatusPage = 1;

std::uint16_t RecordedSpeed(std::optional<std::int64_t> speed) {
  const std::int64_t bps = speed.value_or(0);
  return static_cast<std::uint16_t>(bps <= 0 || bps > kFastestRecordedSpeed ? kFastestRecordedSpeed : bps);
}

std::uint16_t MinutesLeft(std::optional<std::int64_t> minutes) {
  return static_cast<std::uint16_t>(std::clamp(minutes.value_or(0), kFewestMinutes, kDoor32MostMinutes));
}

std::uint16_t SecurityLevel(std::optional<std::int64_t> level) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(level.value_or(0), 0, 0xFFFF));
}

// What line 10's code (0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 MAX graphics)
// means for the record. Terminals that do AVATAR or RIP do ANSI too, which
// the door's display files fall back on when no .AVT or .RIP form exists;
// MAX graphics is ANSI as far as this door goes.
struct EmulationBits {
  bool ansi, avatar, rip;
};
constexpr EmulationBits kEmulations[] = {
    {false, false, false}, {true, false, false}, {true, true, false}, {true, false, true}, {true, false, false},
};

// An unknown code is plain text, which every terminal shows.
EmulationBits EmulationOf(std::optional<std::int64_t> code) {
  constexpr auto kCodes = static_cast<std::int64_t>(std::size(kEmulations));
  return code && *code >= 0 && *code < kCodes ? kEmulations[*code] : kEmulations[0];
}

std::uint8_t WithBit(std::uint8_t value, std::uint8_t bit, bool on) {
  return static_cast<std::uint8_t>(on ? value | bit : value & ~bit);
}

void SetEmulation(ExitInfoRecord& record, std::optional<std::int64_t> code) {
  const EmulationBits bits = EmulationOf(code);
  record.set(exitinfo::user::attribute, WithBit(record.get(exitinfo::user::attribute), kAnsiBit, bits.ansi));
  record.set(exitinfo::user::attribute2, WithBit(record.get(exitinfo::user::attribute2), kAvatarBit, bits.avatar));
  record.set(exitinfo::ripMode, bits.rip);
}

void FillRecord(ExitInfoRecord& record, const Door32Call& call, bool callerOnLine) {
  using namespace exitinfo;
  record.set(baudRate, callerOnLine ? RecordedSpeed(call.speed) : std::uint16_t{0});
  // Either name stands in for the other: a caller without a name would not
  // be given the line at all.
  record.set(user::name, call.realName.empty() ? call.alias : call.realName);
  record.set(user::handle, call.alias.empty() ? call.realName : call.alias);
  record.set(user::security, SecurityLevel(call.security));
  record.set(timeLimit, MinutesLeft(call.minutesLeft));
  SetEmulation(record, call.emulation);
  record.set(user::screenLength, kScreenLength);
  record.set(statusLine, kFirstStatusPage);
}

// The node the drop file names, when it is one a node number holds.
void TakeNode(CallRecord& record, const Door32Call& call) {
  const std::optional<std::int64_t> node = call.node;
  if (node && *node >= 1 && *node <= 255) record.nodeNumber = static_cast<std::uint8_t>(*node);
}
}  // namespace

Text Door32Path(const DoorCall& door) {
  return door.call.namedDoor32.empty() ? door.call.startDir + "DOOR32.SYS" : door.call.namedDoor32;
}

DropFileLine Door32Line(const Door32Call& call) {
  const std::int64_t commType = call.commType.value_or(kLocalCommType);
  const std::int64_t handle = call.handle.value_or(-1);
  if (handle >= 0 && handle <= INT32_MAX) {
    const int fd = static_cast<int>(handle);
    if (commType == kTelnetCommType) return {DropFileLine::Kind::Socket, fd};
    if (commType == kSerialCommType) return {DropFileLine::Kind::Descriptor, fd};
  }
  return {DropFileLine::Kind::Stdio, -1};
}

std::string Door32CallProblem(const Door32Call& call, bool callerOnLine) {
  if (call.commTypeLine.empty()) return {};
  if (!call.commType || *call.commType < kLocalCommType || *call.commType > kTelnetCommType) {
    return "its comm type (line 1) is \"" + call.commTypeLine.str() + "\", not 0 (local), 1 (serial) or 2 (telnet)";
  }
  if (*call.commType != kLocalCommType && !callerOnLine) {
    return "it names a remote call (comm type " + std::to_string(*call.commType) + ") on handle " +
           (call.handle ? std::to_string(*call.handle) : std::string("(none)")) +
           ", and neither that nor standard input and output is the caller's line";
  }
  return {};
}

// Everything else keeps the defaults StartDoor put in before detection: the
// log file beside the program, no multi-line system (no node activity file),
// the colours.
void TakeDoor32Record(DoorCall& door, const Door32Call& call, bool callerOnLine) {
  FillRecord(door.call.exitInfo, call, callerOnLine);
  // The BBS's files for this call are the drop file's: the start directory.
  door.call.bbsDir = door.call.startDir;
  TakeNode(door.call, call);
  TakeEmulationFromRecord(door);
}
