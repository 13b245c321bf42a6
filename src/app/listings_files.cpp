// Loading and saving the four listings files. Nodes take turns through one
// lock file; a save writes four temporary files and renames them into place
// only when all four are complete, so a crash or a full disk never leaves a
// cut-off file or rows mixed from two callers.
#include "app/listings_files.h"

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "control/activity_log.h"
#include "control/key_input.h"
#include "door/door.h"
#include "door/text_lines.h"
#include "util/unwind_to_exit.h"

namespace {

// One timer tick between two tries at a lock another node holds.
constexpr std::uint16_t kLockRetryMs = 55;
// How long an entry the caller confirmed may still wait for the lock once
// the call has ended: another node's load or save holds it for a few
// milliseconds, and a door asked to stop must end within a second (a BBS
// that kills a door which does not would lose the caller's record too).
constexpr std::chrono::seconds kLockWaitAfterTheCall{1};
constexpr const char* kEntryLost = "New program NOT saved: the listing stayed locked by another node.";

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
int TryForListingsLock(Door& door, std::unique_ptr<FileHandle>& lock, WaitATick waitATick) {
  const std::string path = ListingsLockPath(door);
  for (;;) {
    const int error = door.platform.files.TryLockExclusive(path, lock);
    if (error != dos_error::kLockViolation || !waitATick()) return error;
  }
}

// During the call each tick is waited with the call watched, so a hang-up
// or a request to stop still ends the door however long the holder keeps it.
int WaitForListingsLock(Door& door, std::unique_ptr<FileHandle>& lock) {
  return TryForListingsLock(door, lock, [&door] {
    DoorDelay(door, kLockRetryMs);
    return true;
  });
}

// Once the call has ended there is nothing left to watch (and the watch
// would only end the door again), so the ticks are plain delays, for a
// bounded time.
int WaitForListingsLockAfterTheCall(Door& door, std::unique_ptr<FileHandle>& lock) {
  Clock& clock = door.platform.clock;
  const std::chrono::nanoseconds giveUp = clock.Elapsed() + kLockWaitAfterTheCall;
  return TryForListingsLock(door, lock, [&clock, giveUp] {
    if (clock.Elapsed() >= giveUp) return false;
    clock.Delay(kLockRetryMs);
    return true;
  });
}

void ReadColumn(Door& door, const ColumnFile& file, ListingColumn& into) {
  std::unique_ptr<FileHandle> handle;
  CheckIo(door.platform.files.Open(ListingsPath(door, file.name).view(), Access::Read, Share::Compatibility,
                                   Disposition::OpenExisting, handle));
  const std::vector<Text> lines = ReadTextLines(*handle, kListingEntries, file.limit);
  for (std::size_t entry = 0; entry < kListingEntries; ++entry) {
    into[entry] = entry < lines.size() ? lines[entry] : Text();
  }
}

void ReadAllColumns(Door& door, Listing& listing) {
  for (const ColumnFile& file : kColumnFiles) ReadColumn(door, file, listing.*file.column);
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
// at, so a listing the sysop shares through links stays shared.
void WriteTemporary(Door& door, const ColumnFile& file, const ListingColumn& column,
                    std::vector<ReplacementFile>& made) {
  std::unique_ptr<FileHandle> handle;
  ReplacementFile replacement;
  CheckIo(door.platform.files.CreateReplacement(ListingsPath(door, file.name).view(), file.temporaryName,
                                                replacement, handle));
  made.push_back(replacement);
  const std::string bytes = ColumnBytes(column);
  CheckIo(handle->Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
  // On the disk before the rename, so a crash cannot put an empty file in
  // place of the old one.
  CheckIo(handle->Sync());
}

// In the order of kColumnFiles.
std::vector<ReplacementFile> WriteAllTemporaries(Door& door, const Listing& listing) {
  std::vector<ReplacementFile> made;
  try {
    for (const ColumnFile& file : kColumnFiles) WriteTemporary(door, file, listing.*file.column, made);
  } catch (const DoorEnded&) {
    // The run-time error still ends the door; only the half-done copies go.
    for (const ReplacementFile& replacement : made) door.platform.files.Delete(replacement.temporary);
    throw;
  }
  return made;
}

void PutTemporariesInPlace(Door& door, const std::vector<ReplacementFile>& made) {
  for (const ReplacementFile& replacement : made) {
    CheckIo(door.platform.files.Rename(replacement.temporary, replacement.target));
  }
}

// Under the lock: the files as they are now, with the entry on top.
void WriteEntryOnTop(Door& door, const NewProgramme& entry, Listing& listing) {
  Listing onDisk;
  ReadAllColumns(door, onDisk);
  const Listing updated = WithEntryOnTop(onDisk, entry);
  PutTemporariesInPlace(door, WriteAllTemporaries(door, updated));
  listing = updated;
}

}  // namespace

Text ListingsPath(const Door& door, const Text& name) { return door.state.programDir + name; }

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
  WaitForListingsLock(door, lock);
  ReadAllColumns(door, listing);
}

void SaveNewProgramme(Door& door, const NewProgramme& entry, Listing& listing) {
  std::unique_ptr<FileHandle> lock;
  try {
    CheckIo(WaitForListingsLock(door, lock));
  } catch (const DoorEnded& ended) {
    if (ended.isRunTimeError) throw;
    // The caller confirmed the entry before the call ended (hung up, out of
    // time, the BBS asked the door to stop): it is still theirs to keep.
    SaveNewProgrammeAfterTheCall(door, entry, listing);
    throw;
  }
  WriteEntryOnTop(door, entry, listing);
}

void SaveNewProgrammeAfterTheCall(Door& door, const NewProgramme& entry, Listing& listing) {
  std::unique_ptr<FileHandle> lock;
  const int error = WaitForListingsLockAfterTheCall(door, lock);
  if (error == dos_error::kLockViolation) {
    WriteLogLine(door, kEntryLost);
    return;
  }
  CheckIo(error);
  WriteEntryOnTop(door, entry, listing);
}
