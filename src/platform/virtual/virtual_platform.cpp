// VirtualPlatform: assembling the test services.
#include "platform/virtual/virtual_platform.h"

VirtualPlatform::VirtualPlatform(std::string currentDir)
    : process_(std::move(currentDir)),
      files_(process_),
      multitasker_(&clock_),
      platform_{clock_, files_, process_, multitasker_, console_, link_} {}
