// LinuxPlatform: assembling the host services.
#include "platform/linux_platform.h"

#include "platform/console_factory.h"
#include "platform/link_factory.h"

LinuxPlatform::LinuxPlatform(const LineOptions& options, std::string_view argv0)
    : process_(argv0),
      clock_(process_),
      files_(process_),
      multitasker_(clock_),
      console_(MakeLocalConsole(options, multitasker_)),
      link_(MakeLink(options, multitasker_, process_)),
      platform_{clock_, files_, process_, multitasker_, *console_, *link_} {}
