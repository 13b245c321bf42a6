// Where each part of a sample installation lives, on the host and as stored.
#include "layout.h"

#include <cctype>
#include <initializer_list>

namespace ra_setup {
namespace {

std::string HostDir(const Settings& s, std::initializer_list<const char*> parts) {
  std::string path = s.rootDir;
  for (const char* part : parts) path += std::string("/") + part;
  return path;
}

std::string StoredDir(const Settings& s, std::initializer_list<const char*> parts) {
  const char separator = s.dosPaths ? '\\' : '/';
  std::string path = s.dosPaths ? std::string("C:") : s.rootDir;
  for (const char* part : parts) path += separator + std::string(part);
  return path + separator;
}

bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

}  // namespace

std::optional<std::string> HostPathOf(const Settings& settings, const std::string& stored) {
  std::string rest = stored;
  std::string prefix;
  if (HasDriveLetter(stored)) {
    if (!settings.dosPaths || std::toupper(static_cast<unsigned char>(stored[0])) != 'C') {
      return std::nullopt;
    }
    prefix = settings.rootDir;
    rest = stored.substr(2);
  }
  for (char& ch : rest) {
    if (ch == '\\') ch = '/';
  }
  // The door resolves a relative path against its start directory.
  if (prefix.empty() && !rest.starts_with('/')) {
    prefix = settings.rootDir + "/NODE" + std::to_string(settings.node) + "/";
  }
  return prefix + rest;
}

Layout MakeLayout(const Settings& s) {
  Layout l;
  l.systemDir = HostDir(s, {"RA"});
  l.textDir = HostDir(s, {"RA", "TXT"});
  l.msgBaseDir = HostDir(s, {"RA", "MSGBASE"});
  l.nodeDir = s.rootDir + "/NODE" + std::to_string(s.node);
  l.doorDir = HostDir(s, {"DOOR"});
  l.dropDir = s.multiLine ? l.nodeDir : l.systemDir;
  l.configDir = s.configInStartDir ? l.nodeDir : l.systemDir;

  l.storedSystemDir = StoredDir(s, {"RA"});
  l.storedTextDir = StoredDir(s, {"RA", "TXT"});
  l.storedMsgBaseDir = StoredDir(s, {"RA", "MSGBASE"});
  l.storedSemaphoreDir = s.semaphoreDir.value_or(StoredDir(s, {"RA", "SEMA"}));
  l.storedLogPath = s.logPath.value_or(l.storedSystemDir + "RA.LOG");
  l.storedRalFile = l.storedSystemDir + "ENGLISH.RAL";
  if (!l.storedSemaphoreDir.empty()) l.semaphoreDir = HostPathOf(s, l.storedSemaphoreDir);

  if (s.dosPaths) {
    l.raVariable = "C:\\RA";
    l.driveVariable = s.rootDir;
  } else {
    l.raVariable = l.systemDir;
  }
  return l;
}

}  // namespace ra_setup
