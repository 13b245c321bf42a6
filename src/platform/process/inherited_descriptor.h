// What the door can learn of a descriptor it inherited without taking a byte
// from it. A BBS that names the caller's line wrongly in its drop file still
// hands the line over on some descriptor; these facts let the door tell the
// sysop where it probably is, while the call goes on as the drop file says.
#pragma once

struct DescriptorFacts {
  bool open = false;
  bool terminal = false;
  bool connectedSocket = false;  // a connected stream socket
  // Not a terminal, and a read would give end of input at once: nothing is
  // waiting to be read and nobody is left to write (or it is /dev/null).
  bool inputAtEnd = false;
};

DescriptorFacts FactsOfDescriptor(int fd);

// A stream socket with a peer: what a caller's line handed over as a socket
// has to be.
bool IsConnectedStreamSocket(int fd);
