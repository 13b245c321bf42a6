// The sysop's viewer of a headless door (tvvantor --attach NODE): connects to
// the node's attach socket, draws the door's 80x25 local screen on the
// sysop's terminal as it changes, and sends the sysop's keys to the door as
// local keys, decoded into PC key codes as for a door started on a terminal.
// Ctrl-] detaches and leaves the door running.
#pragma once

#include <string>
#include <vector>

struct AttachClientSetup {
  int node = 1;
  int inputFd = 0;        // the sysop's terminal: keys
  int outputFd = 1;       // the same terminal: drawing
  int messageFd = 2;      // where the closing message goes
  const char* terminalName = "xterm";  // TERM, for the key sequences
  // Where to look for the socket, first choice first (AttachDirectories).
  std::vector<std::string> directories;
  // How long the door may take to answer; it takes a viewer in at its next
  // poll for keys, which may wait while an external program runs.
  int answerMilliseconds = 10000;
};

// The key that detaches (Ctrl-]), as the terminal sends it.
inline constexpr char kDetachKey = '\x1D';

// Returns the exit code: 0 after detaching or when the door ended, 1 when
// the viewer could not attach (with the reason on messageFd).
int RunAttachClient(const AttachClientSetup& setup);

// RunAttachClient for this process's terminal and environment.
int RunAttachClient(int node);
