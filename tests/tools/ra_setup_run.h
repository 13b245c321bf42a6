// Running the built ra-setup for a test and reading back what it wrote: the
// exit code and output of one run, and record files as kit record images.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include "call/record_image.h"
#include "support/temp_dir.h"

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs ra-setup with args in the directory cwd (the test's own when empty),
// its output caught in files inside `scratch`.
inline RunResult RunRaSetup(const TempDir& scratch, const std::vector<std::string>& args,
                            const std::string& cwd = std::string()) {
  const std::string outPath = scratch / ".ra-setup.out";
  const std::string errPath = scratch / ".ra-setup.err";
  std::vector<char*> argv;
  std::string binary = TVV_RA_SETUP_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  RunResult result;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  result.out = scratch.Read(".ra-setup.out");
  result.err = scratch.Read(".ra-setup.err");
  return result;
}

// A record file read into an image; the test fails when its size is not N.
template <std::size_t N>
RecordImage<N> LoadRecord(const std::string& bytes, std::size_t index = 0) {
  RecordImage<N> image;
  EXPECT_GE(bytes.size(), (index + 1) * N) << "file too short for record " << index;
  if (bytes.size() >= (index + 1) * N) {
    std::memcpy(image.bytes().data(), bytes.data() + index * N, N);
  }
  return image;
}

inline std::uint16_t WordAt(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(offset)) |
                                    static_cast<std::uint8_t>(bytes.at(offset + 1)) << 8);
}

// A length-counted string at offset.
inline std::string StringAt(const std::string& bytes, std::size_t offset) {
  return bytes.substr(offset + 1, static_cast<std::uint8_t>(bytes.at(offset)));
}

// One sample installation in a fresh temporary directory, as DIR/bbs.
class Installation {
 protected:
  RunResult Install(const std::vector<std::string>& options) {
    std::vector<std::string> args{root};
    args.insert(args.end(), options.begin(), options.end());
    return RunRaSetup(dir, args);
  }
  // Installs and fails the test unless ra-setup succeeded.
  void InstallOk(const std::vector<std::string>& options = {}) {
    RunResult r = Install(options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  std::string Read(const std::string& relative) const { return dir.Read("bbs/" + relative); }
  bool Exists(const std::string& relative) const { return dir.Exists("bbs/" + relative); }
  template <std::size_t N>
  RecordImage<N> Record(const std::string& relative, std::size_t index = 0) const {
    return LoadRecord<N>(Read(relative), index);
  }

  TempDir dir;
  const std::string root = dir / "bbs";
};
