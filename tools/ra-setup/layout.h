// Layout: where each part of the installation lives, once as a host path (for
// writing) and once in the form stored inside the BBS's files, which is a
// DOS path on drive C: with --dos-paths and the host path otherwise.
// Stored directories end with their separator, as the BBS stores them.
#pragma once

#include <optional>
#include <string>

#include "settings.h"

namespace ra_setup {

struct Layout {
  // Host directories, absolute, without a trailing slash.
  std::string systemDir, textDir, msgBaseDir, nodeDir, doorDir;
  std::string dropDir;    // EXITINFO.BBS and DORINFO1.DEF
  std::string configDir;  // CONFIG.RA
  std::optional<std::string> semaphoreDir;  // none when it cannot be mapped to the host

  // Stored forms.
  std::string storedSystemDir, storedTextDir, storedMsgBaseDir, storedSemaphoreDir;
  std::string storedLogPath, storedRalFile;

  // The environment the door needs: RA, and RA_DRIVE_C with DOS paths.
  std::string raVariable;
  std::string driveVariable;
};

Layout MakeLayout(const Settings& settings);

// The host path of a stored path: drive C: maps to the installation's top
// directory when DOS paths are in use; another drive letter has no mapping.
std::optional<std::string> HostPathOf(const Settings& settings, const std::string& stored);

}  // namespace ra_setup
