// Fuzz target: the files start-up reads, each at any length and with any
// contents: CONFIG.RA, EXITINFO.BBS, USERON.BBS and DORINFO1.DEF, read by
// StartDoor and, on the way out, by the exit handler's write-back.
//
// Input: byte 0 picks the file (modulo 4); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "lifecycle/door.h"
#include "call/exit_info.h"
#include "lifecycle/start_door.h"
#include "fuzz_bbs.h"

namespace {

// Where ra-setup puts each file on a multi-line system.
const char* const kFiles[] = {"RA/CONFIG.RA", "NODE1/EXITINFO.BBS", "RA/USERON.BBS", "NODE1/DORINFO1.DEF"};
constexpr std::size_t kExitInfo = 1;

fuzz::Installation& Bbs() {
  static fuzz::Installation installation({"--baud", "19200"});
  return installation;
}

void Start(Door& door) { StartDoor(door); }

// The record is written back over the first bytes only: whatever lies
// beyond it in the file stays as the BBS wrote it.
void CheckExitInfoTail(const fuzz::Installation& bbs, std::span<const std::uint8_t> written) {
  const std::size_t record = ExitInfoRecord::kSize;
  if (written.size() <= record) return;
  const std::string after = bbs.Read(kFiles[kExitInfo]);
  const std::string_view tail = fuzz::Chars(written.subspan(record));
  if (after.size() < written.size() || std::string_view(after).substr(record, tail.size()) != tail) {
    fuzz::Finding("writing EXITINFO.BBS back changed the bytes after the record");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t which = data[0] % std::size(kFiles);
  const std::span<const std::uint8_t> file(data + 1, size - 1);

  fuzz::Installation& bbs = Bbs();
  bbs.Restore();
  bbs.Write(kFiles[which], file);
  fuzz::FuzzDoor door(bbs);
  // Any wait for a key (a warning that pauses) gets Enter at once.
  door.onPoll = [](VirtualLink& link, int) {
    if (link.InputWaiting() == 0) link.QueueInput("\r");
  };
  door.Run(Start);
  if (which == kExitInfo) CheckExitInfoTail(bbs, file);
  return 0;
}
