// Screen-control operations: colour, cursor, clear screen, clear to end of
// line and repeated characters, each acting on the local console and sending
// the caller the sequence of the caller's emulation (ANSI, AVATAR, or an
// imitation in plain text). Columns and rows count from 1.
#pragma once

#include <array>
#include <cstdint>

#include "util/text.h"

class DoorTerminal;

enum class Emulation : std::uint8_t { Plain, Ansi, Avatar };

// AVATAR wins over ANSI; neither flag set is plain text.
Emulation CurrentEmulation(const DoorTerminal& door);

// PC colour 0..7 to the ANSI colour digit; the table is its own inverse.
inline constexpr std::array<std::uint8_t, 8> AnsiColourMap = {0, 4, 2, 6, 1, 5, 3, 7};

// The attribute with a new foreground: colours 0..15 with blink off, 16..31
// the same colours with blink on; the background is kept.
// Inline: the ANSI mirror takes every colour parameter through them.
constexpr std::uint8_t WithForeground(std::uint8_t attr, std::uint8_t colour) {
  const auto result = static_cast<std::uint8_t>((attr & 0x70) | (colour & 0x0F));
  return colour >= 16 ? static_cast<std::uint8_t>(result | 0x80) : result;
}
// The attribute with background colour (colour and 7); the rest is kept.
constexpr std::uint8_t WithBackground(std::uint8_t attr, std::uint8_t colour) {
  return static_cast<std::uint8_t>((attr & 0x8F) | ((colour & 7) << 4));
}

void SetForeground(DoorTerminal& door, std::uint8_t colour);
void SetBackground(DoorTerminal& door, std::uint8_t colour);
void SetLowIntensity(DoorTerminal& door);
void SetHighIntensity(DoorTerminal& door);
// Tells the caller the console's attribute when the caller's terminal is
// known to have another one.
void SendAttribute(DoorTerminal& door);
// Both screens start in attr: the local console is set to it, and the
// caller's terminal is taken to be in it already (nothing is sent).
void StartScreensInAttribute(DoorTerminal& door, std::uint8_t attr);
// The ANSI "m" sequence that takes a terminal from one attribute to another;
// empty when they are equal.
Text AnsiAttributeSequence(std::uint8_t from, std::uint8_t to);

// The rows the door writes in: 25, or 23 while the status line takes the
// bottom two.
int usableRows(const DoorTerminal& door);
// The local cursor, which the kit takes as the caller's cursor too.
int CursorColumn(const DoorTerminal& door);
int CursorRow(const DoorTerminal& door);
void GotoXY(DoorTerminal& door, int column, int row);
// The shortest ANSI sequence that moves a cursor from (fromColumn, fromRow)
// to (column, row); ties go to the absolute forms.
Text AnsiCursorSequence(int fromColumn, int fromRow, int column, int row);

void ClearScreen(DoorTerminal& door);
void ClearToEol(DoorTerminal& door);
// count copies of ch through the door output device (an AVATAR run for three
// or more to an AVATAR caller).
void WriteRepeated(DoorTerminal& door, char ch, std::uint8_t count);
// Shows and deletes the inter-node messages the BBS left for this node
// (NODE<n>.RA), on a multi-line system only.
void ShowNodeMessages(DoorTerminal& door);
