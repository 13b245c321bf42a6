// Where doorhost keeps its installation, and the command lines and
// environment of the programs it runs in it.
//
// One shared BBS (system directory RA/, the door and its listings in DOOR/)
// is written once at start; each guest's drop files are written by the
// fixture writer into a root of their own (nodes/), so writing them never
// rewrites a file that a running door may be reading.
#pragma once

#include <string>
#include <vector>

#include "host_options.h"

struct HostLayout {
  std::string root;        // the installation, absolute
  std::string systemDir;   // root/RA: CONFIG.RA, USERON.BBS, the log
  std::string doorDir;     // root/DOOR: the door's program directory
  std::string guestsRoot;  // root/nodes: where the drop files of each node go

  std::string NodeDir(int node) const;  // guestsRoot/NODE<n>: the door's start directory
  std::string DoorProgram() const;      // doorDir/tvvantor, so DOOR/ is the program directory
  std::string UserOnPath() const;
  std::string ListingPath() const;      // the door's first listings file
};

// root must already be absolute.
HostLayout LayoutOf(const std::string& root);

// The guest on a node: every node's caller has a name of its own, since the
// door finds its node by the caller's name in USERON.BBS.
struct GuestCaller {
  std::string name;
  std::string alias;
  std::string location;
};
GuestCaller GuestOn(int node);

// The fixture writer's command line for the shared installation; the door
// files are copied only when asked, so a restart keeps the callers' listing.
std::vector<std::string> InstallationCommand(const HostOptions& options, const HostLayout& layout,
                                             bool copyDoorFiles);

// The fixture writer's command line for a guest's drop files on a node: a
// remote call with the configured terminal and time limit.
std::vector<std::string> GuestDropFilesCommand(const HostOptions& options, const HostLayout& layout, int node);

// The descriptor the caller's socket has in the door.
inline constexpr int kDoorSocketFd = 3;
std::vector<std::string> DoorCommand(const HostOptions& options, const HostLayout& layout);

// doorhost's own environment with RA naming the shared system directory.
std::vector<std::string> DoorEnvironment(const HostLayout& layout, const std::vector<std::string>& inherited);
