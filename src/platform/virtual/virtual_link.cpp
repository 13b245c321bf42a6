// VirtualLink: the scripted caller's line used by the tests.
#include "platform/virtual/virtual_link.h"

bool VirtualLink::Init(std::uint16_t fossilPort) {
  log_.push_back("init " + std::to_string(fossilPort));
  return initResult_;
}

void VirtualLink::Deinit() { log_.push_back("deinit"); }

std::uint16_t VirtualLink::LineStatus() {
  ++statusPolls_;
  if (pollHook_) pollHook_();
  Flush();
  std::uint16_t status = 0;
  if (carrier_) status |= kCarrierDetect;
  if (!input_.empty()) status |= kByteWaiting;
  if (drains_) status |= kTransmitEmpty;
  return status;
}

std::uint8_t VirtualLink::ReceiveByte() {
  ++receiveCalls_;
  if (input_.empty()) return 0;
  std::uint8_t byte = input_.front();
  input_.pop_front();
  return byte;
}

void VirtualLink::Send(std::span<const std::uint8_t> bytes) {
  ++sendCalls_;
  pending_.append(bytes.begin(), bytes.end());
}

void VirtualLink::Flush() {
  sent_ += pending_;
  pending_.clear();
}

void VirtualLink::PurgeOutput() {
  pending_.clear();
  log_.push_back("purge");
}

void VirtualLink::SetBreak(bool on) { log_.push_back(on ? "break 1" : "break 0"); }

void VirtualLink::SetDtr(bool raise) {
  log_.push_back(raise ? "dtr 1" : "dtr 0");
  // The modem hangs up when DTR drops, so the carrier goes with it.
  if (!raise) carrier_ = false;
}

void VirtualLink::QueueInput(std::string_view bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }

std::string VirtualLink::TakeSent() {
  Flush();
  std::string taken;
  taken.swap(sent_);
  return taken;
}
