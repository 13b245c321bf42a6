// Fuzz target: LIMITS.RA (time and download limits by security level) and
// PAGESTAT.RA (the paging mode) at any length and with any contents.
//
// Input: byte 0 picks the file (bit 0: 0 LIMITS.RA, 1 PAGESTAT.RA); bytes 1
// and 2 are a security level (low byte first) to apply; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "lifecycle/door.h"
#include "control/security.h"
#include "control/sysop_paging.h"
#include "lifecycle/start_door.h"
#include "fuzz_bbs.h"

namespace {

const char* const kFiles[] = {"RA/LIMITS.RA", "RA/PAGESTAT.RA"};

fuzz::Installation& Bbs() {
  static fuzz::Installation installation({});
  return installation;
}

std::uint16_t level = 0;

void ApplyLevels(Door& door) {
  StartDoor(door);
  for (std::uint16_t l : {level, std::uint16_t{0}, std::uint16_t{100}, std::uint16_t{65535}}) ApplySecurity(door, l);
}

// Whatever the file held, the mode read back is one the door can write
// again and read back unchanged.
void PagingRoundTrip(Door& door) {
  StartDoor(door);
  const std::uint8_t mode = ReadPagingMode(door);
  PagingOpen(door);
  WritePagingMode(door, mode);
  const std::uint8_t again = ReadPagingMode(door);
  if (again != mode) {
    fuzz::Finding("paging mode " + std::to_string(mode) + " read back as " + std::to_string(again));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool paging = (data[0] & 1) != 0;
  level = static_cast<std::uint16_t>(data[1] | data[2] << 8);

  fuzz::Installation& bbs = Bbs();
  bbs.Restore();
  bbs.Write(kFiles[paging], std::span(data + 3, size - 3));
  fuzz::FuzzDoor door(bbs);
  door.Run(paging ? PagingRoundTrip : ApplyLevels);
  return 0;
}
