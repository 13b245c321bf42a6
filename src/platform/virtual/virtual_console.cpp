// VirtualConsole: a PcConsole on a scripted terminal that records what a real
// one would have done.
#include "platform/virtual/virtual_console.h"

#include <memory>
#include <utility>

#include "platform/time/coarse_clock.h"

class VirtualConsole::ScriptedTerminal : public ConsoleTerminal {
 public:
  bool Headless() const override { return headless; }
  void Show(const Screen&, int, int) override {}
  void Bell() override { ++bells; }
  void TakeKeys(std::string& keys) override {
    keys += pending;
    pending.clear();
  }
  // Only a headless console's messages go to standard error at once; one on
  // a terminal shows them on the screen (and on the normal screen at the end).
  void Message(std::string_view text) override {
    if (headless) standardError += text;
  }
  void EndMessages() override {}
  void Suspend() override {
    ++suspends;
    suspended = true;
  }
  void Resume() override { suspended = false; }
  std::string SetNodeNumber(int node) override {
    nodeGiven = node;
    return viewerRefusal;
  }

  bool headless = true;
  std::string pending;
  int bells = 0;
  std::string standardError;
  int suspends = 0;
  bool suspended = false;
  int nodeGiven = 0;
  std::string viewerRefusal;
};

VirtualConsole::VirtualConsole() : PcConsole(std::make_unique<ScriptedTerminal>(), coarse_clock::Now) {}

VirtualConsole::ScriptedTerminal& VirtualConsole::scripted() {
  return static_cast<ScriptedTerminal&>(terminal());
}
const VirtualConsole::ScriptedTerminal& VirtualConsole::scripted() const {
  return static_cast<const ScriptedTerminal&>(terminal());
}

void VirtualConsole::QueueKeys(std::string_view keys) { scripted().pending += keys; }
void VirtualConsole::SetHeadless(bool headless) { scripted().headless = headless; }
int VirtualConsole::Bells() const { return scripted().bells; }
const std::string& VirtualConsole::StandardError() const { return scripted().standardError; }
void VirtualConsole::RefuseViewers(std::string why) { scripted().viewerRefusal = std::move(why); }
int VirtualConsole::NodeGiven() const { return scripted().nodeGiven; }
int VirtualConsole::Suspends() const { return scripted().suspends; }
bool VirtualConsole::Suspended() const { return scripted().suspended; }
