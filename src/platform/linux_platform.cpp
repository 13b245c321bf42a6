// LinuxPlatform: assembling the host services.
#include "platform/linux_platform.h"

#include <unistd.h>

#include "platform/console/console_factory.h"
#include "platform/line/chosen_link.h"
#include "platform/process/standard_error_use.h"

namespace {
// The descriptors the caller's line is known by before the drop files are
// read: standard input and output, or the socket handed over.
bool StandardErrorIsTheLine(const LineOptions& options) {
  if (options.kind == LineKind::Stdio) return IsOneOfTheLine(STDERR_FILENO, {STDIN_FILENO, STDOUT_FILENO});
  return IsOneOfTheLine(STDERR_FILENO, {options.socketFd});
}
}  // namespace

LinuxPlatform::LinuxPlatform(const LineOptions& options, std::string_view argv0)
    : process_(argv0, options.doorDir, options.dropFile),
      clock_(process_),
      files_(process_),
      multitasker_(clock_),
      console_(MakeLocalConsole(options, multitasker_)),
      // Built when the door opens the line, so a drop file read meanwhile can name it.
      link_(std::make_unique<ChosenLink>(options, multitasker_, process_, *console_)),
      platform_{clock_, files_, process_, multitasker_, *console_, *link_} {
  KeepMessagesOffStandardError(StandardErrorIsTheLine(options));
  // The caller is waiting for the output; the sysop's screen can follow it.
  const auto putOut = [this] {
    link_->SendQueued();
    console_->Present();
  };
  multitasker_.BeforeEachWait(putOut);
  clock_.BeforeEachDelay(putOut);
}
