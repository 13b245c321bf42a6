// Writing the planned installation to disk, every step checked.
#include "disk.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "errors.h"

namespace ra_setup {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::error_code& ec) {
  throw WriteError("cannot " + what + " " + path + ": " + ec.message());
}

void MakeDirectory(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Fail("create directory", dir, ec);
}

void WriteFile(const PlannedFile& file) {
  std::FILE* out = std::fopen(file.path.c_str(), "wb");
  if (out == nullptr) Fail("create", file.path, std::error_code(errno, std::generic_category()));
  bool written = std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) == file.bytes.size();
  int writeErrno = errno;
  bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    Fail("write", file.path, std::error_code(written ? errno : writeErrno, std::generic_category()));
  }
}

void RemoveStale(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) Fail("remove", path, ec);
}

// The door's inputs are checked before anything is written, so a refused
// request leaves the disk as it was.
void CheckInputs(const Plan& plan) {
  std::error_code ec;
  if (plan.doorLink && !fs::exists(plan.doorLink->target, ec)) {
    throw UsageError("--door: no such file: " + plan.doorLink->target);
  }
  if (!plan.copyFrom.empty() && !fs::is_directory(plan.copyFrom, ec)) {
    throw UsageError("--door-files: not a directory: " + plan.copyFrom);
  }
}

void LinkDoor(const PlannedLink& link) {
  std::error_code ec;
  const fs::path target = fs::absolute(link.target, ec);
  if (ec) Fail("find", link.target, ec);
  RemoveStale(link.path);
  fs::create_symlink(target, link.path, ec);
  if (ec) Fail("link", link.path, ec);
}

void CopyDoorFiles(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::directory_iterator entries(from, ec);
  if (ec) Fail("read directory", from, ec);
  for (const fs::directory_entry& entry : entries) {
    std::error_code entryEc;
    if (!entry.is_regular_file(entryEc)) continue;
    const fs::path into = fs::path(to) / entry.path().filename();
    fs::copy_file(entry.path(), into, fs::copy_options::overwrite_existing, entryEc);
    if (entryEc) Fail("copy to", into.string(), entryEc);
  }
}

}  // namespace

std::string AbsoluteDirectory(const std::string& dir) {
  std::error_code ec;
  fs::path absolute = fs::absolute(dir, ec).lexically_normal();
  if (ec) Fail("find", dir, ec);
  std::string text = absolute.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

void ApplyPlan(const Plan& plan) {
  CheckInputs(plan);
  for (const std::string& dir : plan.directories) MakeDirectory(dir);
  for (const std::string& path : plan.removed) RemoveStale(path);
  for (const PlannedFile& file : plan.files) WriteFile(file);
  if (plan.doorLink) LinkDoor(*plan.doorLink);
  if (!plan.copyFrom.empty()) CopyDoorFiles(plan.copyFrom, plan.copyTo);
}

}  // namespace ra_setup
