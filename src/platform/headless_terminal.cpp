// HeadlessTerminal: standard error is its only output.
#include "platform/headless_terminal.h"

#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"

void HeadlessTerminal::Message(std::string_view text) {
  const std::string utf8 = Cp437TextToUtf8(text);
  const char* data = utf8.data();
  std::size_t length = utf8.size();
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
    } else if (!(written < 0 && errno == EINTR)) {
      return;  // a closed standard error loses the copy, not the door
    }
  }
}
