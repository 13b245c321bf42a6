// VirtualProcess: the test double of the process services.
#include "platform/virtual/virtual_process.h"

#include "platform/files/dos_path.h"
#include "platform/files/files.h"

VirtualProcess::VirtualProcess(std::string currentDir)
    : currentDir_(currentDir.empty() ? "/" : std::move(currentDir)) {}

int VirtualProcess::ChangeDir(std::string_view dosPath) {
  HostPath target = ResolveDosPath(dosPath, *this);
  if (target.error != dos_error::kNone) return target.error;
  if (!HostDirectoryExists(target.path)) return dos_error::kPathNotFound;
  currentDir_ = target.path;
  return dos_error::kNone;
}

std::optional<std::string> VirtualProcess::GetEnv(std::string_view name) {
  auto found = env_.find(name);
  if (found == env_.end()) return std::nullopt;
  return found->second;
}

int VirtualProcess::Run(const std::vector<std::string>& argv) {
  runs_.push_back(argv);
  runDirs_.push_back(currentDir_);
  return runStatus_;
}

DescriptorFacts VirtualProcess::Descriptor(int fd) {
  const auto found = descriptors_.find(fd);
  return found == descriptors_.end() ? DescriptorFacts{} : found->second;
}

std::string VirtualProcess::DoorDirectory() {
  if (doorDirectory_) return *doorDirectory_;
  const std::size_t slash = programPath_.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : programPath_.substr(0, slash);
}
