// Sysop paging: whether a caller may page the sysop now, by the mode the BBS
// keeps in PAGESTAT.RA (1 paging hours, 2 off, 3 on) and the paging hours of
// CONFIG.RA. Not a display file's paging (display_paging.h), which is its
// "more" prompt at every page.
#pragma once

#include <cstdint>

class DoorControl;

// The modes PAGESTAT.RA holds.
inline constexpr std::uint8_t kSysopPagingHours = 1;
inline constexpr std::uint8_t kSysopPagingOff = 2;
inline constexpr std::uint8_t kSysopPagingOn = 3;

// The mode from the first line of PAGESTAT.RA in the BBS system directory;
// paging hours when the file is missing or its first line is not a number.
std::uint8_t ReadPagingMode(DoorControl& door);
// Rewrites PAGESTAT.RA with the mode as its one line; a failure is a
// run-time error.
void WritePagingMode(DoorControl& door, std::uint8_t mode);
// Whether paging is open at this moment. A mode the BBS does not define
// counts as closed.
bool PagingOpen(DoorControl& door);
