// Shared ground of the fuzz targets: the installation and the door on it.
#include "fuzz_bbs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "lifecycle/door.h"
#include "lifecycle/run_door.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The run time's numbers RunDoor gives a failure the kit never raises itself:
// a heap overflow and any other unexpected exception.
constexpr int kHeapOverflow = 203;
constexpr int kUnexpectedFailure = 217;

// A tmpfs where there is one: every input rewrites a few files.
std::string ScratchBase() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  // With an error code the check doesn't throw, so a system without this directory simply falls
  // through to /tmp.
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return "/tmp";
}

// A file that can't be opened reads as an empty string, not as an error.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open shows up here too, for instance when the parent directory is missing, as nothing
  // here creates it.
  if (!out) Finding("cannot write " + path.string());
}

// ra-setup's output goes to the null device; its exit code tells.
void RunRaSetup(const std::vector<std::string>& args) {
  // execv wants writable, null-terminated strings, so the arguments are copied first; the pointers
  // hold because the copies are not resized afterwards.
  std::vector<std::string> copies(args);
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    // The fuzz build instruments ra-setup too; its leaks are not this target's.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  // The order matters: after a failed fork, waitpid must not run with -1, which would wait for any
  // child. A program that could not be executed arrives here as exit code 127.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Finding("ra-setup failed: " + std::string(TVV_RA_SETUP_BINARY));
  }
}

// Exceptions from the main block, named before RunDoor turns them into a
// run-time error; the door's own ending passes through untouched.
MainBlockRoutine currentMainBlock = nullptr;
// RunDoor gets this wrapper instead of the target's routine, which reaches it through the variable
// above; Run has to set that first.
void GuardedMainBlock(Door& door) {
  try {
    currentMainBlock(door);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unexpected exception in the door: %s\n", e.what());
    // Rethrowing leaves the exit code to RunDoor, and Run then judges it.
    throw;
  }
}

}  // namespace

void Finding(const std::string& what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

Installation::Installation(std::vector<std::string> options) {
  // mkdtemp replaces the six X's in place, so the string must be writable and holds the real name
  // afterwards.
  std::string pattern = ScratchBase() + "/tvv-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Finding("mkdtemp failed: " + pattern);
  base_ = pattern;
  root_ = base_ + "/bbs";
  std::vector<std::string> args{TVV_RA_SETUP_BINARY, root_, "--dos-paths"};
  args.insert(args.end(), options.begin(), options.end());
  RunRaSetup(args);
  fs::create_directories(root_ + "/DOOR");
  // The snapshot is taken once, after ra-setup has finished, and keyed by path from the root:
  // root_/RA/LANGUAGE.RA is kept as RA/LANGUAGE.RA. Restore looks files up by the same key.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file()) {
      files_[fs::relative(entry.path(), root_).string()] = ReadWhole(entry.path());
    }
  }
}

Installation::~Installation() {
  // A destructor must not throw, so a failed removal is ignored.
  std::error_code ignored;
  fs::remove_all(base_, ignored);
}

void Installation::Restore() {
  // Extra files are collected first and removed after the walk, since deleting entries under a
  // running directory iterator leaves it unspecified what the iterator still shows.
  std::vector<fs::path> extra;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file() && !files_.contains(fs::relative(entry.path(), root_).string())) {
      extra.push_back(entry.path());
    }
  }
  for (const fs::path& path : extra) fs::remove(path);
  // Every known file is rewritten without comparing, which also brings back those the door
  // deleted.
  for (const auto& [relative, bytes] : files_) WriteWhole(root_ + "/" + relative, bytes);
}

void Installation::Write(const std::string& relative, std::span<const std::uint8_t> bytes) const {
  WriteWhole(root_ + "/" + relative, Chars(bytes));
}

std::string Installation::Read(const std::string& relative) const { return ReadWhole(root_ + "/" + relative); }

// Members are built in the order the class declares them, not the order written here: vp, the
// wrapped line, the platform that refers to both, then the door. Moving a declaration would hand
// out references to objects not yet built.
FuzzDoor::FuzzDoor(const Installation& installation, const LineWrapper& wrapLine)
    : vp(installation.NodeDir()),
      wrappedLine_(wrapLine ? wrapLine(vp.link()) : nullptr),
      platform{vp.clock(), vp.files(), vp.process(), vp.multitasker(), vp.console(),
               wrappedLine_ ? *wrappedLine_ : vp.link()} {
  VirtualProcess& process = vp.process();
  process.SetEnv("RA", "C:\\RA");
  process.SetEnv("RA_DRIVE_C", installation.root());
  process.SetProgramPath(installation.root() + "/DOOR/tvvantor");
  // A fixed date and time keeps the same input giving the same run.
  const LocalDateTime now{.year = 1997, .month = 12, .day = 25, .hour = 14, .minute = 5, .second = 9};
  vp.clock().SetNow(now);
  // The hook sits on vp's own line, underneath any wrapper, and holds this object's address, so
  // the FuzzDoor must stay where it was built.
  vp.link().SetPollHook([this] { Poll(); });
}

void FuzzDoor::Poll() {
  VirtualLink& link = vp.link();
  ++polls_;
  if (onPoll) onPoll(link, polls_);
  const std::chrono::duration<double> running = std::chrono::steady_clock::now() - started_;
  // Polls 1 to 20000 pass and the 20001st drops the carrier. The time counts from the object's
  // construction, not from Run. The door is not stopped here; it has to notice the lost carrier
  // itself.
  if (polls_ > kPollsBeforeHangUp || running.count() > kSecondsBeforeHangUp) link.SetCarrier(false);
}

int FuzzDoor::Run(MainBlockRoutine mainBlock) {
  currentMainBlock = mainBlock;
  const int exitCode = RunDoor(door, GuardedMainBlock);
  // These two codes are findings for every target; any other goes back to the caller, which may be
  // stricter and accept only 0.
  if (exitCode == kUnexpectedFailure) Finding("the door ended on an exception the kit never raises");
  if (exitCode == kHeapOverflow) Finding("the door ran out of heap");
  return exitCode;
}

}  // namespace fuzz
