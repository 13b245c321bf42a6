// LinuxFiles::FindFirst: the DOS directory search over a host directory.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/files/linux_files.h"
#include "platform/pure/dos_wildcard.h"

namespace {

// The DOS attributes a host entry shows.
std::uint8_t AttributesOf(const std::string& name, const struct stat& info) {
  std::uint8_t attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= dos_attr::kDirectory;
  else if (S_ISREG(info.st_mode)) attributes |= dos_attr::kArchive;
  else attributes |= dos_attr::kSystem;  // devices, pipes, sockets
  if (!name.empty() && name.front() == '.') attributes |= dos_attr::kHidden;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= dos_attr::kReadOnly;
  return attributes;
}

// Plain, read-only and archive entries always match; the others only when
// the mask has their bit.
bool FitsMask(std::uint8_t attributes, std::uint8_t mask) {
  constexpr std::uint8_t kSelective = dos_attr::kHidden | dos_attr::kSystem | dos_attr::kDirectory;
  return (attributes & kSelective & ~mask) == 0;
}

struct SplitPattern {
  std::string directory;  // DOS path of the directory to search
  std::string name;       // last component, possibly with wildcards
};

SplitPattern Split(std::string_view pattern) {
  const auto separator = pattern.find_last_of("/\\");
  if (separator != std::string_view::npos)
    // The separator stays with the directory, so "C:\*.RA" searches the root.
    return {std::string(pattern.substr(0, separator + 1)), std::string(pattern.substr(separator + 1))};
  if (pattern.size() >= 2 && pattern[1] == ':')  // "C:NAME": the drive's current directory
    return {std::string(pattern.substr(0, 2)), std::string(pattern.substr(2))};
  return {".", std::string(pattern)};
}

// Names spelt exactly as the pattern first, then in byte order.
bool FindsFirst(const DirEntry& a, const DirEntry& b, const std::string& pattern) {
  const bool aExact = a.name == pattern;
  const bool bExact = b.name == pattern;
  if (aExact != bExact) return aExact;
  return a.name < b.name;
}

}  // namespace

int LinuxFiles::FindFirst(std::string_view pattern, std::uint8_t attributeMask, DirEntry& found) {
  const SplitPattern split = Split(pattern);
  if (split.name.empty()) return dos_error::kFileNotFound;
  std::string directory;
  if (int error = HostPathFor(split.directory, directory)) return error;
  DIR* stream = ::opendir(directory.c_str());
  if (stream == nullptr) return dos_error::kPathNotFound;

  std::vector<DirEntry> matches;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || !MatchesDosPattern(name, split.name)) continue;
    DirEntry candidate;
    candidate.name = name;
    candidate.hostPath = directory == "/" ? "/" + name : directory + "/" + name;
    struct stat info;
    if (::stat(candidate.hostPath.c_str(), &info) != 0) continue;  // a dangling link shows nothing
    candidate.attributes = AttributesOf(name, info);
    candidate.size = static_cast<std::uint64_t>(info.st_size);
    if (FitsMask(candidate.attributes, attributeMask)) matches.push_back(std::move(candidate));
  }
  ::closedir(stream);
  if (matches.empty()) return dos_error::kFileNotFound;
  found = *std::min_element(matches.begin(), matches.end(),
                            [&](const DirEntry& a, const DirEntry& b) { return FindsFirst(a, b, split.name); });
  return dos_error::kNone;
}
