// VirtualLink: the caller's line for tests. The test types for the caller
// (QueueInput), reads what the door sent (TakeSent), switches the carrier and
// reads a log of the control operations the door called, one line each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line/link.h"

class VirtualLink : public Link {
 public:
  VirtualLink() = default;

  // Link. Every byte given to Send is recorded, carrier or not, so a test
  // sees exactly what the kit chose to send.
  bool Init(std::uint16_t fossilPort) override;   // logs "init <port>"
  void Deinit() override;                          // logs "deinit"
  std::uint16_t LineStatus() override;
  std::uint8_t ReceiveByte() override;             // 0 when nothing is queued
  void Send(std::span<const std::uint8_t> bytes) override;
  void Flush() override;
  void PurgeOutput() override;                     // logs "purge"
  void SetBreak(bool on) override;                 // logs "break 1" / "break 0"
  void SetDtr(bool raise) override;                // logs "dtr 1" / "dtr 0"; lowering drops carrier
  bool CarrierSeen() override { return carrier_; }
  bool ByteReceived() override { return !input_.empty(); }

  // What the caller types, in order.
  void QueueInput(std::string_view bytes);
  std::size_t InputWaiting() const { return input_.size(); }
  // Everything sent so far (queued output is flushed first), then forgets it.
  std::string TakeSent();
  // Output given to Send that no poll, wait or Flush has written out yet.
  const std::string& Unflushed() const { return pending_; }

  void SetCarrier(bool present) { carrier_ = present; }
  bool Carrier() const { return carrier_; }
  void SetInitResult(bool opens) { initResult_ = opens; }
  // False: the status never shows the transmit buffer empty, as on a line
  // that does not drain (flow control held), so waits depend on the carrier.
  void SetDrains(bool drains) { drains_ = drains; }
  // What the line reports as still to send (0 unless set): a test moves it
  // to show a line that drains slowly, or leaves it to show one that stalls.
  void SetOutputQueued(std::size_t bytes) { queued_ = bytes; }
  std::size_t OutputQueued() override { return queued_; }
  // A line whose carrier is a modem's DCD, and one that had no room for all
  // the output at the last poll: both have the waiting door look again.
  void SetModemLines(bool present) { modemLines_ = present; }
  bool CarrierShownOnlyWhenAsked() override { return modemLines_; }
  // What the line answers when told the call is local (empty: it can run).
  void SetLocalCallProblem(std::string why) { localCallProblem_ = std::move(why); }
  std::string LocalCall() override { return localCallProblem_; }
  void SetOutputHeldBack(bool held) { heldBack_ = held; }
  bool OutputHeldBack() override { return heldBack_; }
  // Runs at the start of every LineStatus, e.g. to drop the carrier after a
  // number of polls.
  void SetPollHook(std::function<void()> hook) { pollHook_ = std::move(hook); }

  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  int StatusPolls() const { return statusPolls_; }
  int ReceiveCalls() const { return receiveCalls_; }
  int SendCalls() const { return sendCalls_; }
  // Forgets the calls counted so far, so a test counts only its own (a
  // door's start-up polls and sends before the test begins).
  void ResetCounts() { statusPolls_ = receiveCalls_ = sendCalls_ = 0; }

 private:
  std::deque<std::uint8_t> input_;
  std::string pending_;
  std::string sent_;
  std::vector<std::string> log_;
  std::function<void()> pollHook_;
  bool carrier_ = true;
  bool initResult_ = true;
  bool drains_ = true;
  std::size_t queued_ = 0;
  bool modemLines_ = false;
  bool heldBack_ = false;
  int statusPolls_ = 0;
  int receiveCalls_ = 0;
  int sendCalls_ = 0;
  std::string localCallProblem_;
};
