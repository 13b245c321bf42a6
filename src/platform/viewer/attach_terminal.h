// AttachTerminal: the local console's terminal while the door runs headless.
// Nothing is drawn locally and messages go to standard error as before, but
// once the door knows its node a sysop can attach a viewer to watch the
// screen and type local keys (see AttachServer).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console/headless_terminal.h"
#include "platform/viewer/attach_server.h"

class AttachTerminal : public ConsoleTerminal {
 public:
  // directories: where to serve, first choice first (AttachDirectories);
  // the first that can be prepared is used.
  AttachTerminal(WaitSet& waitSet, AttachServer::Clock clock, uid_t ownUid, std::vector<std::string> directories);

  // True while no viewer is attached.
  bool Headless() const override { return !server_.HasViewer(); }
  void Show(const Screen& screen, int cursorColumn, int cursorRow) override;
  void Bell() override { server_.Bell(); }
  void TakeKeys(std::string& keys) override { server_.TakeKeys(keys); }
  void Message(std::string_view text) override { messages_.Message(text); }
  void EndMessages() override { messages_.EndMessages(); }
  void Suspend() override {}
  void Resume() override { server_.Resume(); }
  // Starts serving the node. Failing to (no directory fit to serve from,
  // another door on the node) costs the call nothing, but the sysop would
  // otherwise learn of it only from a viewer that finds nothing: it is said
  // on standard error here, and returned for the door's log.
  std::string SetNodeNumber(int node) override;

  const AttachServer& server() const { return server_; }

 private:
  HeadlessTerminal messages_;
  AttachServer server_;
  uid_t ownUid_;
  std::vector<std::string> directories_;
};

// The headless terminal of a door on this host: served from
// $XDG_RUNTIME_DIR/tvvantor or /tmp/tvvantor-<uid>.
std::unique_ptr<ConsoleTerminal> MakeHeadlessTerminal(WaitSet& waitSet);
