// LinuxPlatform: assembling the host services.
#include "platform/linux_platform.h"

#include "platform/console/console_factory.h"
#include "platform/line/chosen_link.h"

LinuxPlatform::LinuxPlatform(const LineOptions& options, std::string_view argv0)
    : process_(argv0, options.doorDir, options.dropFile),
      clock_(process_),
      files_(process_),
      multitasker_(clock_),
      console_(MakeLocalConsole(options, multitasker_)),
      // Built when the door opens the line, so a drop file read meanwhile can name it.
      link_(std::make_unique<ChosenLink>(options, multitasker_, process_, *console_)),
      platform_{clock_, files_, process_, multitasker_, *console_, *link_} {
  // The caller is waiting for the output; the sysop's screen can follow it.
  const auto putOut = [this] {
    link_->SendQueued();
    console_->Present();
  };
  multitasker_.BeforeEachWait(putOut);
  clock_.BeforeEachDelay(putOut);
}
