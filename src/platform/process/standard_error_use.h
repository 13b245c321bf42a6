// Whether the door may write its messages to standard error. A BBS may give
// the door the caller's terminal or pipe as standard error too; a message
// there would reach the caller's screen, so while that is so the messages go
// to the door's logs only.
#pragma once

#include <initializer_list>

// True when errorFd is the same terminal, pipe, socket or file as one of
// the caller's line descriptors (negative ones are passed over).
bool IsOneOfTheLine(int errorFd, std::initializer_list<int> lineFds);

// Set once, when the platform knows the caller's line.
void KeepMessagesOffStandardError(bool off);
bool MessagesMayGoToStandardError();
