// EXITINFO.BBS fields by name, so a test can give any field the door reads a
// value of its own (--set user.credit=500) without an option for each.
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <variant>

#include "record_put.h"
#include "writers.h"

namespace ra_setup {
namespace {

using AnyField = std::variant<U8Field, BoolField, U16Field, S16Field, S32Field, StringField>;

struct NamedField {
  std::string_view name;
  AnyField field;
};

namespace x = exitinfo;
namespace u = exitinfo::user;
const NamedField kFields[] = {
    {"baudRate", x::baudRate}, {"systemCalls", x::systemCalls},
    {"lastCallerName", x::lastCallerName}, {"user.name", u::name},
    {"user.location", u::location}, {"user.address1", u::address1},
    {"user.address2", u::address2}, {"user.address3", u::address3},
    {"user.handle", u::handle}, {"user.comment", u::comment},
    {"user.dataPhone", u::dataPhone}, {"user.voicePhone", u::voicePhone},
    {"user.lastTime", u::lastTime}, {"user.lastDate", u::lastDate},
    {"user.attribute", u::attribute}, {"user.attribute2", u::attribute2},
    {"user.flagsA", u::flagsA}, {"user.flagsB", u::flagsB},
    {"user.flagsC", u::flagsC}, {"user.flagsD", u::flagsD},
    {"user.credit", u::credit}, {"user.msgsPosted", u::msgsPosted},
    {"user.security", u::security}, {"user.lastRead", u::lastRead},
    {"user.callCount", u::callCount}, {"user.uploads", u::uploads},
    {"user.downloads", u::downloads}, {"user.uploadsK", u::uploadsK},
    {"user.downloadsK", u::downloadsK}, {"user.elapsed", u::elapsed},
    {"user.screenLength", u::screenLength}, {"user.group", u::group},
    {"user.firstDate", u::firstDate}, {"user.birthDate", u::birthDate},
    {"user.subDate", u::subDate}, {"user.language", u::language},
    {"user.dateFormat", u::dateFormat}, {"user.forwardTo", u::forwardTo},
    {"user.msgArea", u::msgArea}, {"user.fileArea", u::fileArea},
    {"user.defaultProtocol", u::defaultProtocol}, {"user.fileGroup", u::fileGroup},
    {"user.sex", u::sex}, {"user.msgGroup", u::msgGroup},
    {"eventStatus", x::eventStatus}, {"eventStartTime", x::eventStartTime},
    {"eventErrorLevel", x::eventErrorLevel}, {"timeLimit", x::timeLimit},
    {"userRecord", x::userRecord}, {"numberPages", x::numberPages},
    {"downloadLimit", x::downloadLimit}, {"timeOfCreation", x::timeOfCreation},
    {"wantChat", x::wantChat}, {"errorFreeConnect", x::errorFreeConnect},
    {"sysopNext", x::sysopNext}, {"emsiCall", x::emsiCall},
    {"emsiRequests", x::emsiRequests}, {"emsiSoftware", x::emsiSoftware},
    {"statusLine", x::statusLine}, {"ripMode", x::ripMode},
};

// A byte field takes a number, or one character that is not a digit (the
// default protocol letter).
std::uint8_t ByteValue(const std::string& value, const std::string& what) {
  if (value.size() == 1 && (value[0] < '0' || value[0] > '9')) {
    return static_cast<std::uint8_t>(value[0]);
  }
  return static_cast<std::uint8_t>(ParseNumber(value, 0, 255, what));
}

struct Assign {
  ExitInfoRecord& record;
  const std::string& value;
  const std::string& what;

  void operator()(U8Field f) const { record.set(f, ByteValue(value, what)); }
  void operator()(BoolField f) const { record.set(f, ParseNumber(value, 0, 1, what) != 0); }
  void operator()(U16Field f) const {
    record.set(f, static_cast<std::uint16_t>(ParseNumber(value, 0, 65535, what)));
  }
  void operator()(S16Field f) const {
    record.set(f, static_cast<std::int16_t>(ParseNumber(value, -32768, 32767, what)));
  }
  void operator()(S32Field f) const {
    record.set(f, static_cast<std::int32_t>(ParseNumber(
                      value, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), what)));
  }
  void operator()(StringField f) const { PutText(record, f, value); }
};

}  // namespace

long ParseNumber(const std::string& text, long low, long high, const std::string& what) {
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || value < low || value > high) {
    throw UsageError(what + " must be a number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not \"" + text + "\"");
  }
  return value;
}

void AssignExitInfoField(ExitInfoRecord& record, const FieldAssignment& a) {
  for (const NamedField& named : kFields) {
    if (named.name == a.field) {
      std::visit(Assign{record, a.value, "--set " + a.field}, named.field);
      return;
    }
  }
  throw UsageError("--set: EXITINFO.BBS has no field named \"" + a.field + "\"");
}

}  // namespace ra_setup
