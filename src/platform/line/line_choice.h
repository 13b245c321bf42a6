// LineChoice: how the kit hands the platform the caller's line that a drop
// file names (DOOR32.SYS), for the back end that is built only when the door
// opens the line at its serial start, after the drop files are read. The
// command line's --socket or --stdio, when given, always wins over it.
#pragma once

class Link;

struct DropFileLine {
  enum class Kind {
    Socket,      // an inherited, connected telnet socket
    Stdio,       // raw bytes on standard input and output
    Descriptor,  // raw bytes on another inherited descriptor (a serial device)
  };
  Kind kind = Kind::Stdio;
  int fd = -1;  // Socket and Descriptor: the inherited descriptor
};

class LineChoice {
 public:
  virtual ~LineChoice() = default;
  // Takes the drop file's line for the call unless the command line named
  // one. True when a caller can be on the line the call will use: always for
  // a line the command line named, for a socket or descriptor (opening it
  // tells whether it works), and for standard input and output when both are
  // open; false means the call is a local one.
  virtual bool TakeDropFileLine(const DropFileLine& line) = 0;
  // Whether the call's line is the one the drop file named: false when the
  // command line named one (--socket, --stdio, --connect).
  virtual bool UsesDropFileLine() const = 0;
};

// Offers the line to the platform's caller's line. A line that is not built
// late (a test's, say) has no choice to make: the call then uses whatever
// that line is, and a caller is taken to be on it.
bool OfferDropFileLine(Link& link, const DropFileLine& line);

// Whether the call uses the line the drop file named. A line that is not
// built late has made no choice: it is nobody's but its own.
bool DropFileLineUsed(Link& link);
