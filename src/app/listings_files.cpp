// Loading and saving the four listings files. Nodes take turns through one
// lock file; a save writes four temporary files and renames them into place
// only when all four are complete, so a crash or a full disk never leaves a
// cut-off file or rows mixed from two callers.
#include "app/listings_files.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "control/activity_log.h"
#include "control/key_input.h"
#include "lifecycle/door.h"
#include "call/text_lines.h"
#include "platform/files/files.h"
#include "util/unwind_to_exit.h"

namespace {
using std::chrono::nanoseconds;

// One timer tick between two tries at a lock another node holds.
constexpr std::uint16_t kLockRetryMs = 55;
constexpr nanoseconds kLockRetry = std::chrono::milliseconds(kLockRetryMs);
// How long an entry the caller confirmed may still wait for the lock once
// the caller has gone. Nodes save one after another in a few milliseconds
// each, so even a hundred callers confirming and hanging up together are
// through in a second or two; the rest is for another program (a sysop's
// editor, a backup) that holds the lock for a minute. Nobody waits for the
// door meanwhile, and a request from the BBS still ends the wait at once.
constexpr std::chrono::seconds kLockWaitAfterTheCall{120};
// A door the BBS had already asked to stop before the wait began must end
// within a second (a BBS that kills a door which does not would lose the
// caller's record too).
constexpr std::chrono::seconds kLockWaitWhenAskedToStop{1};
constexpr const char* kEntryLost = "New program NOT saved: the listing stayed locked by another node.";
constexpr const char* kEntryAdded = "User Adds Program To vOSK's Tv-Vantor";

struct ColumnFile {
  const char* name;
  const char* temporaryName;  // beside it, replaced by it at the end of a save
  std::size_t limit;
  ListingColumn Listing::*column;
  Text NewProgramme::*field;
};

// The order in which the files are always read and written.
constexpr std::array<ColumnFile, 4> kColumnFiles = {{
    {"TvProg.Dat", "TvProg.Tmp", kTitleLength, &Listing::titles, &NewProgramme::title},
    {"Tvchan.Dat", "Tvchan.Tmp", kChannelLength, &Listing::channels, &NewProgramme::channel},
    {"TvTime.Dat", "TvTime.Tmp", kTimeLength, &Listing::times, &NewProgramme::time},
    {"TvDay.Dat", "TvDay.Tmp", kDayLength, &Listing::days, &NewProgramme::day},
}};

// A save that cannot go on: the file it failed at and why, in the system's
// words. Thrown and caught inside the save only; the call goes on.
struct SaveRefused {
  std::string file;
  std::string reason;
};

// Taken at once, before anything else the files do can replace the reason.
SaveRefused RefusalOf(Door& door, int error, std::string_view file) {
  std::string reason = door.platform.files.LastFailureReason();
  if (reason.empty()) reason = "DOS error " + std::to_string(error);
  return SaveRefused{std::string(file), std::move(reason)};
}

void CheckSaveStep(Door& door, int error, std::string_view file) {
  if (error != dos_error::kNone) throw RefusalOf(door, error, file);
}

std::string ListingsLockPath(Door& door) {
  return door.platform.files.BesideFinalTarget(ListingsPath(door, kColumnFiles[0].name).view(), kListingsLockName);
}

// Held for the whole of a load or a save. The lock is the operating
// system's record lock, which every node on this machine and on others
// sharing the directory over a network file system sees. It lies beside the
// title file, or beside the file the title file links to, so doors sharing
// one listing through links take turns through one lock. It is never waited
// for in the kernel: while another node holds it the door tries again after
// each `waitATick()`, until that says to stop; kLockViolation then.
template <class WaitATick>
int TryForListingsLock(Door& door, const std::string& path, std::unique_ptr<FileHandle>& lock, WaitATick waitATick) {
  for (;;) {
    const int error = door.platform.files.TryLockExclusive(path, lock);
    if (error != dos_error::kLockViolation || !waitATick()) return error;
  }
}

// During the call each tick is waited with the call watched, so a hang-up
// or a request to stop still ends the door however long the holder keeps it.
int WaitForListingsLock(Door& door, const std::string& path, std::unique_ptr<FileHandle>& lock) {
  return TryForListingsLock(door, path, lock, [&door] {
    DoorDelay(door, kLockRetryMs);
    return true;
  });
}

bool AskedToStop(Process& process) { return process.TerminationRequested() || process.HangUpSignalled(); }

// Once the call has ended there is nothing left to watch (and the watch
// would only end the door again): each tick is the door's one wait with
// the tick as its only deadline, which a signal ends at once. A request to
// stop (SIGTERM, or SIGHUP from the BBS) that comes during the wait ends it
// there; one that ended the call leaves the short wait it allows.
int WaitForListingsLockAfterTheCall(Door& door, const std::string& path, std::unique_ptr<FileHandle>& lock) {
  Clock& clock = door.platform.clock;
  Process& process = door.platform.process;
  const bool askedBefore = AskedToStop(process);
  const nanoseconds giveUp =
      clock.Elapsed() + (askedBefore ? nanoseconds(kLockWaitWhenAskedToStop) : nanoseconds(kLockWaitAfterTheCall));
  return TryForListingsLock(door, path, lock, [&] {
    const nanoseconds now = clock.Elapsed();
    if (now >= giveUp || (!askedBefore && AskedToStop(process))) return false;
    door.platform.multitasker.IdleFor(std::min(kLockRetry, giveUp - now));
    return true;
  });
}

enum class Reading { ToShow, ToSave };

// A file that is missing reads as an empty column: the listing shows, the
// next save makes it. When showing, the log says which, as the sysop may
// have lost it. A file that cannot be read fails a save, and is a run-time
// error when the listing is to be shown.
void ReadColumn(Door& door, const ColumnFile& file, ListingColumn& into, Reading reading) {
  into.fill(Text());
  std::unique_ptr<FileHandle> handle;
  const Text path = ListingsPath(door, file.name);
  const int error =
      door.platform.files.Open(path.view(), Access::Read, Share::Compatibility, Disposition::OpenExisting, handle);
  if (error == dos_error::kFileNotFound) {
    if (reading == Reading::ToShow) {
      WriteLogLine(door, Text("Listing file missing, shown empty until the next save: " +
                              door.platform.files.Resolve(path.view())));
    }
    return;
  }
  if (reading == Reading::ToSave) CheckSaveStep(door, error, door.platform.files.Resolve(path.view()));
  CheckIo(error);
  const std::vector<Text> lines = ReadTextLines(*handle, kListingEntries, file.limit);
  for (std::size_t entry = 0; entry < lines.size() && entry < kListingEntries; ++entry) into[entry] = lines[entry];
}

void ReadAllColumns(Door& door, Listing& listing, Reading reading) {
  for (const ColumnFile& file : kColumnFiles) ReadColumn(door, file, listing.*file.column, reading);
}

Listing WithEntryOnTop(const Listing& old, const NewProgramme& entry) {
  Listing updated;
  for (const ColumnFile& file : kColumnFiles) {
    ListingColumn& column = updated.*file.column;
    column[0] = entry.*file.field;
    column[0].truncate(file.limit);
    for (std::size_t n = 1; n < kListingEntries; ++n) column[n] = (old.*file.column)[n - 1];
  }
  return updated;
}

std::string ColumnBytes(const ListingColumn& column) {
  std::string bytes;
  for (const Text& text : column) {
    bytes += text.view();
    bytes += "\r\n";
  }
  return bytes;
}

// The temporary lies beside the file the listing file's name finally points
// at, so a listing the sysop shares through links stays shared. A listing
// file that is missing is made by this save.
void WriteTemporary(Door& door, const ColumnFile& file, const ListingColumn& column,
                    std::vector<ReplacementFile>& made) {
  std::unique_ptr<FileHandle> handle;
  ReplacementFile replacement;
  const Text path = ListingsPath(door, file.name);
  CheckSaveStep(door,
                door.platform.files.CreateReplacement(path.view(), file.temporaryName, Files::Missing::IsMade,
                                                      replacement, handle),
                door.platform.files.Resolve(path.view()));
  made.push_back(replacement);
  const std::string bytes = ColumnBytes(column);
  CheckSaveStep(door, handle->Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
                replacement.temporary);
  // On the disk before the rename, so a crash cannot put an empty file in
  // place of the old one.
  CheckSaveStep(door, handle->Sync(), replacement.temporary);
}

void DeleteTemporaries(Door& door, const std::vector<ReplacementFile>& made, std::size_t from) {
  for (std::size_t n = from; n < made.size(); ++n) door.platform.files.Delete(made[n].temporary);
}

// In the order of kColumnFiles.
std::vector<ReplacementFile> WriteAllTemporaries(Door& door, const Listing& listing) {
  std::vector<ReplacementFile> made;
  try {
    for (const ColumnFile& file : kColumnFiles) WriteTemporary(door, file, listing.*file.column, made);
  } catch (...) {
    // Only the half-done copies go; the save still fails.
    DeleteTemporaries(door, made, 0);
    throw;
  }
  return made;
}

void PutTemporariesInPlace(Door& door, const std::vector<ReplacementFile>& made) {
  for (std::size_t n = 0; n < made.size(); ++n) {
    const int error = door.platform.files.Rename(made[n].temporary, made[n].target);
    if (error == dos_error::kNone) continue;
    const SaveRefused refused = RefusalOf(door, error, made[n].target);
    DeleteTemporaries(door, made, n);
    throw refused;
  }
}

// Under the lock: the files as they are now, with the entry on top.
void WriteEntryOnTop(Door& door, const NewProgramme& entry, Listing& listing) {
  Listing onDisk;
  ReadAllColumns(door, onDisk, Reading::ToSave);
  const Listing updated = WithEntryOnTop(onDisk, entry);
  PutTemporariesInPlace(door, WriteAllTemporaries(door, updated));
  listing = updated;
}

// The log and the sysop's standard error say which file refused and why;
// the listing on disk is as it was.
void ReportRefusal(Door& door, const SaveRefused& refused) {
  const std::string line = "New program NOT saved: " + refused.file + ": " + refused.reason;
  WriteLogLine(door, Text(line));
  door.platform.process.ReportProblem(line);
}

// The lock, then the entry on top, for a lock taken by `takeLock`; the
// outcome is logged. False when the entry is not on disk.
template <class TakeLock>
bool SaveUnderLock(Door& door, const NewProgramme& entry, Listing& listing, TakeLock takeLock) {
  std::unique_ptr<FileHandle> lock;
  const std::string lockPath = ListingsLockPath(door);
  try {
    const int error = takeLock(lockPath, lock);
    if (error == dos_error::kLockViolation) {
      WriteLogLine(door, kEntryLost);
      return false;
    }
    CheckSaveStep(door, error, lockPath);
    WriteEntryOnTop(door, entry, listing);
  } catch (const SaveRefused& refused) {
    ReportRefusal(door, refused);
    return false;
  }
  WriteLogLine(door, kEntryAdded);
  return true;
}

}  // namespace

Text ListingsPath(const Door& door, const Text& name) { return door.call.programDir + name; }

std::vector<Text> ListingsFilePaths(const Door& door) {
  std::vector<Text> paths;
  for (const ColumnFile& file : kColumnFiles) paths.push_back(ListingsPath(door, file.name));
  return paths;
}

void LoadListings(Door& door, Listing& listing) {
  // Reading under the lock sees no save half-renamed. A program directory
  // the door may not write in (no lock file can be made there) still shows
  // the listing: nobody can be saving into it.
  std::unique_ptr<FileHandle> lock;
  WaitForListingsLock(door, ListingsLockPath(door), lock);
  ReadAllColumns(door, listing, Reading::ToShow);
}

bool SaveNewProgramme(Door& door, const NewProgramme& entry, Listing& listing) {
  try {
    return SaveUnderLock(door, entry, listing, [&door](const std::string& path, std::unique_ptr<FileHandle>& lock) {
      return WaitForListingsLock(door, path, lock);
    });
  } catch (const DoorEnded& ended) {
    if (ended.isRunTimeError) throw;
    // The caller confirmed the entry before the call ended (hung up, out of
    // time, the BBS asked the door to stop): it is still theirs to keep.
    SaveNewProgrammeAfterTheCall(door, entry, listing);
    throw;
  }
}

void SaveNewProgrammeAfterTheCall(Door& door, const NewProgramme& entry, Listing& listing) {
  SaveUnderLock(door, entry, listing, [&door](const std::string& path, std::unique_ptr<FileHandle>& lock) {
    return WaitForListingsLockAfterTheCall(door, path, lock);
  });
}
