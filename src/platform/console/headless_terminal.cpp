// HeadlessTerminal: standard error is its only output.
#include "platform/console/headless_terminal.h"

#include <unistd.h>

#include <cerrno>

#include "platform/process/standard_error_use.h"
#include "util/cp437.h"

void HeadlessTerminal::Message(std::string_view text) { WriteToStandardError(Cp437TextToUtf8(text)); }

void WriteToStandardError(std::string_view bytes) {
  if (!MessagesMayGoToStandardError()) return;
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
    } else if (!(written < 0 && errno == EINTR)) {
      return;
    }
  }
}
