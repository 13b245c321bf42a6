// DOS path resolution against the host file system.
#include "platform/files/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "platform/files/directory_listings.h"
#include "platform/files/files.h"
#include "platform/process/process.h"

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The host directory drive `letter` maps to; a relative mapping counts from
// the current directory.
std::optional<std::string> DriveRoot(Process& process, char letter, const std::string& currentDir) {
  auto root = process.GetEnv(std::string("RA_DRIVE_") + UpperAscii(letter));
  if (!root || root->empty()) return std::nullopt;
  if (root->front() != '/') return currentDir + "/" + *root;
  return root;
}

bool IsInside(std::string_view dir, std::string_view root) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  if (dir.substr(0, root.size()) != root) return false;
  return dir.size() == root.size() || dir[root.size()] == '/' || root == "/";
}

// The mapped root of the drive the current directory lies on (the longest
// mapping that contains it), or "/" when it lies on none.
std::string CurrentDriveRoot(Process& process, const std::string& currentDir) {
  std::string best = "/";
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto root = DriveRoot(process, letter, currentDir);
    if (root && IsInside(currentDir, *root) && root->size() > best.size()) best = *root;
  }
  return best;
}

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// "." and ".." taken apart by name; ".." never climbs above the first
// `floor` components (the root of the drive, as on DOS).
std::vector<std::string> Normalise(const std::vector<std::string>& parts, std::size_t floor) {
  std::vector<std::string> out;
  for (const auto& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (out.size() > floor) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  return out;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

bool EntryExists(const std::string& hostPath) {
  struct stat info;
  return ::lstat(hostPath.c_str(), &info) == 0;
}

// The entry of `dir` whose name equals `name` ignoring case; the smallest
// such name when the host holds several spellings, so the choice is stable.
std::optional<std::string> FindIgnoringCase(const std::string& dir, const std::string& name) {
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(stream)) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (SameNameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  ::closedir(stream);
  return best;
}

// The host spelling of each component, as far as the components exist,
// found one component at a time.
std::string MatchEachComponent(const std::vector<std::string>& parts) {
  std::string built = "/";
  bool searching = true;  // every component so far names an existing directory
  for (const auto& part : parts) {
    std::string name = part;
    if (searching && !EntryExists(Join(built, part))) {
      auto found = FindIgnoringCase(built, part);
      if (found) name = *found;
      else searching = false;
    }
    built = Join(built, name);
    if (searching) searching = HostDirectoryExists(built);
  }
  return built;
}

// The first `count` components as one host path ("/" for none).
std::string JoinAll(const std::vector<std::string>& parts, std::size_t count) {
  if (count == 0) return "/";
  std::size_t length = 0;
  for (std::size_t i = 0; i < count; ++i) length += 1 + parts[i].size();
  std::string built;
  built.reserve(length);
  for (std::size_t i = 0; i < count; ++i) built.append(1, '/').append(parts[i]);
  return built;
}

// The same answer as MatchEachComponent, asked of the host in as few steps
// as the usual paths allow: a path the host finds as written has every
// component as written (each prefix is a directory the walk went through),
// and a directory the host finds as written leaves only the last name to
// match. Anything else takes the walk.
// With `listings`, that last name is matched in a listing kept while the
// directory stays as it was.
std::string MatchComponents(const std::vector<std::string>& parts, DirectoryListings* listings) {
  std::string whole = JoinAll(parts, parts.size());
  if (parts.empty() || EntryExists(whole)) return whole;
  std::string dir = JoinAll(parts, parts.size() - 1);
  struct stat info;
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return MatchEachComponent(parts);
  auto found = listings ? listings->FindIgnoringCase(dir, info, parts.back()) : FindIgnoringCase(dir, parts.back());
  return found ? Join(dir, *found) : whole;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

bool HostDirectoryExists(const std::string& hostPath) {
  struct stat info;
  return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HostParent(const std::string& hostPath) {
  const auto slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

HostPath ResolveDosPath(std::string_view path, Process& process, DirectoryListings* listings) {
  if (path.empty()) return {dos_error::kPathNotFound, {}};
  const bool dosRooted = path.front() == '\\';
  std::string rest(path);
  for (char& c : rest)
    if (c == '\\') c = '/';

  const bool onDrive = rest.size() >= 2 && rest[1] == ':' && IsDriveLetter(rest[0]);
  // A host path counts from no directory, so it is spared asking for one.
  const bool hostPath = !onDrive && !dosRooted && rest.front() == '/';
  const std::string currentDir = hostPath ? std::string() : process.CurrentDir();
  std::string base;
  std::string driveRoot = "/";  // what ".." cannot climb above
  if (onDrive) {
    auto root = DriveRoot(process, rest[0], currentDir);
    if (!root) return {dos_error::kInvalidDrive, {}};
    rest.erase(0, 2);
    const bool driveRelative = rest.empty() || rest.front() != '/';
    driveRoot = *root;
    base = (driveRelative && IsInside(currentDir, *root)) ? currentDir : *root;
  } else if (dosRooted) {
    driveRoot = base = CurrentDriveRoot(process, currentDir);
  } else if (rest.front() != '/') {
    driveRoot = CurrentDriveRoot(process, currentDir);
    base = currentDir;
  }

  auto parts = SplitComponents(base);
  for (auto& part : SplitComponents(rest)) parts.push_back(std::move(part));
  return {dos_error::kNone, MatchComponents(Normalise(parts, SplitComponents(driveRoot).size()), listings)};
}
