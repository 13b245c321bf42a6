// Running an external program in the middle of a call: the sysop's shell and
// the sysop commands. The command line's metacharacters (an asterisk and a
// letter) stand for details of the call; the program runs with the caller's
// clock stopped and the caller's record handed over through EXITINFO.BBS.
#pragma once

#include <string>
#include <vector>

#include "util/text.h"

class DoorControl;

// What the metacharacters of a command line ask for besides their text.
struct CommandOptions {
  bool keepPort = false;      // *H: the caller's line stays open meanwhile
  bool swapRequested = false; // *M: run through swapRunHook when it is set
  bool keepWantChat = true;   // *# clears the caller's wants-chat flag
};

// The line with each metacharacter replaced by its text (cut to 40
// characters and not scanned again); an asterisk before any other character,
// or at the end of the line, stays. Letters count in either case.
Text ExpandMetacharacters(DoorControl& door, const Text& line, CommandOptions& options);

// The expanded line as the program and its parameter line: leading blanks
// dropped, the program up to the next blank, the parameters after that one
// blank.
struct CommandParts {
  Text program;
  Text parameters;
};
CommandParts SplitCommand(const Text& expanded);

// The program and its parameters as the words handed to the program, split
// on blanks. No shell sees them, so no word can run a command of its own.
std::vector<std::string> CommandArguments(const CommandParts& parts);

// Runs the command line and returns when the program has ended; its exit
// status is not used, and a program that cannot be started is passed over.
void RunCommand(DoorControl& door, const Text& line);
