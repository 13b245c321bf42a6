// The TCP side of doorhost: a listening socket on 127.0.0.1 and the callers
// accepted from it.
#pragma once

#include <string>

struct Listener {
  int fd = -1;
  int port = 0;  // the port actually bound (the one asked for, or the OS's pick for 0)
};

// A listener on 127.0.0.1:port; fd is -1 with `error` set when it fails.
Listener Listen(int port, std::string& error);

struct Accepted {
  int fd = -1;
  std::string peer;  // "address:port" of the caller
};

// The next waiting caller, or fd -1 when none is waiting any more.
Accepted AcceptCaller(int listenFd);

// Best effort: a short text to a caller who is about to be turned away.
void SendNotice(int fd, const std::string& text);
