// Output-road benchmark: a large display text with ANSI and AVATAR sequences
// written line by line through the door output device to a caller on a
// socket, beside a plain copy of the same bytes into the same kind of socket.
// Prints both throughputs in MB/s. Usage: output_road [MEGABYTES]
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lifecycle/door.h"
#include "platform/console/headless_terminal.h"
#include "platform/files/linux_files.h"
#include "platform/line/link_factory.h"
#include "platform/process/linux_process.h"
#include "platform/pure/pc_console.h"
#include "platform/time/linux_clock.h"
#include "platform/time/coarse_clock.h"
#include "platform/time/linux_multitasker.h"
#include "term/caller_line.h"
#include "term/door_device.h"
#include "term/door_output.h"

namespace {

// Lines as a display file has them: colours, cursor moves and runs in both
// emulations, and plain text between.
std::vector<std::string> DisplayLines(std::size_t bytes) {
  // A hex escape in a C++ string takes in every hex digit that follows it, so the blank after \x20
  // in the second line matters: without it the digits of 20:00 would join the escape.
  const std::vector<std::string> kinds = {
      "\x1b[1;33mTonight on BBC One\x1b[0m  \x1b[36m19:30\x1b[0m  A programme about programmes",
      "\x16\x01\x1e Satellite \x16\x01\x07 Sky One \x19-\x20 20:00 Film of the week, repeated",
      "\x1b[10C\x1b[1;44;37m Channel 4 \x1b[0m news, weather and the late film, with subtitles",
      "\x16\x08\x05\x0a\x16\x07 Cleared and placed: the listing's middle column starts here",
      "Plain text of a listing line with nothing but letters, digits 0123456789 and spaces",
      "\x1b[s\x1b[5;1H\x1b[K\x1b[u\x1b[2A\x1b[2B\x16\x02 blinking\x16\x01\x07 and back to grey",
  };
  std::vector<std::string> lines;
  std::size_t total = 0;
  // The kinds repeat in turn until the total reaches the size asked for, so the text overshoots by
  // less than one line; a size of 0 gives no lines at all.
  for (std::size_t i = 0; total < bytes; ++i) {
    lines.push_back(kinds[i % kinds.size()]);
    // The 2 stands for the CR LF that ends each line on the wire, as PlainCopy appends it and main
    // counts it.
    total += lines.back().size() + 2;
  }
  return lines;
}

// Reads the peer end of a socket until it closes; returns the bytes read.
std::thread Drain(int fd, std::size_t& received) {
  // The thread writes through the caller's reference, so that count must outlive the thread and
  // may be read only after the join.
  return std::thread([fd, &received] {
    std::vector<char> buffer(65536);
    for (;;) {
      // Zero means the writing end was closed and the buffer is drained; an error ends the loop as
      // well.
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n <= 0) break;
      received += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Run {
  double seconds = 0;
  std::size_t received = 0;
};

Run ThroughTheDoor(const std::vector<std::string>& lines, const char* argv0) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::exit(2);
  Run run;
  // The reader has to run before the first write: a socket buffers only so much, and a writer with
  // nobody reading would block for good.
  std::thread reader = Drain(fds[1], run.received);
  {
    // This block must end before the join below, because the reader stops only when the door's end
    // of the pair is closed. The objects are also declared so that each outlives those built on
    // it: the door goes first, then the link it writes to.
    LinuxProcess process(argv0);
    LinuxClock clock(process);
    LinuxFiles files(process);
    LinuxMultitasker multitasker(clock);
    PcConsole console(std::make_unique<HeadlessTerminal>(), coarse_clock::Now);
    std::unique_ptr<Link> link = MakeLink(LineOptions{LineKind::Socket, fds[0], true}, multitasker, process);
    Platform platform{clock, files, process, multitasker, console, *link};
    Door door(platform);
    // StartDoor is not called here, so the state of the call is filled in by hand.
    door.call.started = true;
    door.call.ansiOn = true;
    door.call.exitInfo.set(exitinfo::timeLimit, 1000);
    door.call.exitInfo.set(exitinfo::statusLine, 10);
    SetFossilPort(door, 0);
    InitFossil(door);
    InstallDoorDevice(door);

    // The clock starts after all the setting up, so only the writing is measured.
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& line : lines) DoorWriteLine(door, line);
    // Flushing inside the measured span charges the door for output the link may still be holding.
    link->Flush();
    run.seconds = Seconds(start);
  }
  // Only after the join is the count final, and only then may the local it refers to go out of
  // scope.
  reader.join();
  return run;
}

Run PlainCopy(const std::vector<std::string>& lines) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) std::exit(2);
  Run run;
  std::thread reader = Drain(fds[1], run.received);
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& line : lines) {
    // One write per line, as on the door's side; putting the line and its CR LF together is part
    // of the measured time.
    const std::string bytes = line + "\r\n";
    // A write may take only part of the line: if 60 of 80 bytes went out, the next one starts at
    // byte 60 with the remaining 20.
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fds[0], bytes.data() + done, bytes.size() - done);
      if (n <= 0) std::exit(3);
      done += static_cast<std::size_t>(n);
    }
  }
  // The time ends when the socket has accepted the last byte, which can be before the reader has
  // taken it.
  run.seconds = Seconds(start);
  ::close(fds[0]);
  reader.join();
  return run;
}

double MegabytesPerSecond(std::size_t bytes, double seconds) { return static_cast<double>(bytes) / 1e6 / seconds; }

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 8.0;
  const std::vector<std::string> lines = DisplayLines(static_cast<std::size_t>(megabytes * 1e6));
  std::size_t input = 0;
  for (const std::string& line : lines) input += line.size() + 2;

  const Run door = ThroughTheDoor(lines, argv[0]);
  const Run copy = PlainCopy(lines);
  std::printf("input: %zu bytes in %zu write statements\n", input, lines.size());
  // Both rates divide the same input size by the time, so they stay comparable even if the door
  // sends a different number of bytes than it was given.
  std::printf("door output road: %zu bytes to the caller in %.3f s = %.1f MB/s of input\n", door.received,
              door.seconds, MegabytesPerSecond(input, door.seconds));
  std::printf("plain socket copy: %zu bytes in %.3f s = %.1f MB/s\n", copy.received, copy.seconds,
              MegabytesPerSecond(input, copy.seconds));
  // With equal input the ratio of speeds is the inverse ratio of times: 0.02 s for the copy and
  // 0.10 s for the door give 20%.
  std::printf("the door runs at %.1f%% of the plain copy's speed\n", 100.0 * copy.seconds / door.seconds);
  return door.received == 0 ? 1 : 0;
}
