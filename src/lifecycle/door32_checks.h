// What the door tells the sysop about a DOOR32.SYS whose values do not fit
// the call: a caller's socket the BBS probably meant, and more minutes left
// than a day has. The call goes on as the file says either way: these are
// guesses for the sysop, and the door does not act on a guess.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "call/door32_file.h"
#include "platform/process/inherited_descriptor.h"
#include "util/text.h"

class Door;

// A local call (comm type 0) on a standard input that is no terminal and
// gives end of input at once, while line 2 names another descriptor that is
// a connected socket: a BBS that hands its doors the caller's socket but
// writes comm type 0 all the same. The call would end at once as a lost
// carrier; the warning names the option that would have served it.
std::optional<std::string> MisnamedSocketWarning(const Door32Call& call, const DescriptorFacts& standardInput,
                                                 const DescriptorFacts& handle);

// More minutes left than a day has (the call gets the day): `given` is line
// 9 as the file has it, since a number too long to count is still shown
// whole.
std::optional<std::string> MinutesBeyondADayNote(const Door32Call& call, const Text& given);

// Both checks for the call the detector has taken from `lines`: each
// finding goes to the activity log once; the socket's goes to standard error
// too, since a call that ends at once leaves the sysop nothing else to read.
// The socket is looked for only when the call uses the drop file's line.
void CheckDoor32Call(Door& door, const Door32Call& call, const std::vector<Text>& lines);
