// VirtualConsole: the local console for tests: the PC console semantics on
// cells that tests inspect, keys scripted by the test, and bells, standard
// error and hand-overs recorded instead of reaching a terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/pure/pc_console.h"

class VirtualConsole : public PcConsole {
 public:
  VirtualConsole();

  // Keys as the console gives them: an extended key is NUL and its code,
  // so "\0H" is the Up key.
  void QueueKeys(std::string_view keys);

  // Headless by default, since no terminal shows it; a test of what a door
  // does on a sysop's terminal can say otherwise.
  void SetHeadless(bool headless);

  int Bells() const;
  // What would have gone to standard error (code page 437, lines ending LF).
  const std::string& StandardError() const;
  // Makes the console answer the door's node number with `why`, as a
  // headless one does when no viewer can attach to the node.
  void RefuseViewers(std::string why);
  // The node the door gave the console (0 before it did).
  int NodeGiven() const;
  int Suspends() const;
  bool Suspended() const;
  bool SpeakerWasTurnedOff() const { return speakerOff_; }
  void SpeakerOff() override { speakerOff_ = true; }

 private:
  class ScriptedTerminal;
  ScriptedTerminal& scripted();
  const ScriptedTerminal& scripted() const;

  bool speakerOff_ = false;
};
