// Fuzz target: what a caller sends, from the telnet wire through the telnet
// back end's decoder into a started door's key input (the caller-sequence
// translation, PollKeys, GetKey and the line input).
//
// Input: byte 0 picks the reader (bit 0: ReadCallerLine instead of GetKey)
// and the line (bit 1: the line of --charset auto, so the door asks the
// terminal its character set at start and reads keys in either encoding);
// byte 1 gives the size of the reads the wire arrives in (1 to 256); the
// rest is the wire.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "lifecycle/door.h"
#include "control/key_input.h"
#include "lifecycle/start_door.h"
#include "fuzz_bbs.h"
#include "platform/pure/link_telnet.h"
#include "platform/pure/utf8_link.h"
#include "term/door_device.h"

namespace {

struct Decoded {
  std::vector<std::uint8_t> toDoor;
  std::vector<std::uint8_t> toWire;
};

// The wire through a fresh codec that has made the door's offers, in reads
// of `readSize` bytes.
Decoded Decode(std::span<const std::uint8_t> wire, std::size_t readSize) {
  Decoded out;
  TelnetCodec codec([&](std::span<const std::uint8_t> b) { out.toWire.insert(out.toWire.end(), b.begin(), b.end()); },
                    [&](std::span<const std::uint8_t> b) { out.toDoor.insert(out.toDoor.end(), b.begin(), b.end()); });
  codec.Offer();
  for (std::size_t at = 0; at < wire.size(); at += readSize) {
    codec.Receive(wire.subspan(at, std::min(readSize, wire.size() - at)));
  }
  return out;
}

// Going out, the codec doubles FFh and passes every other byte unchanged.
void CheckEncoding(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> wire;
  TelnetCodec codec([&](std::span<const std::uint8_t> b) { wire.insert(wire.end(), b.begin(), b.end()); },
                    [](std::span<const std::uint8_t>) {});
  codec.Send(data);
  std::vector<std::uint8_t> expected;
  for (std::uint8_t byte : data) {
    expected.push_back(byte);
    if (byte == 0xFF) expected.push_back(byte);
  }
  if (wire != expected) fuzz::Finding("telnet encoding is not the data with FFh doubled");
}

fuzz::Installation& Bbs() {
  static fuzz::Installation installation({"--baud", "19200"});
  return installation;
}

bool readLines = false;

// The fuzz door's own line, lent to a Utf8Link that takes its lines whole.
class LentLink : public Link {
 public:
  explicit LentLink(Link& line) : line_(line) {}
  bool Init(std::uint16_t fossilPort) override { return line_.Init(fossilPort); }
  void Deinit() override { line_.Deinit(); }
  std::uint16_t LineStatus() override { return line_.LineStatus(); }
  bool PollCarrier() override { return line_.PollCarrier(); }
  bool CarrierSeen() override { return line_.CarrierSeen(); }
  bool ByteReceived() override { return line_.ByteReceived(); }
  bool CarrierShownOnlyWhenAsked() override { return line_.CarrierShownOnlyWhenAsked(); }
  bool OutputHeldBack() override { return line_.OutputHeldBack(); }
  std::size_t OutputQueued() override { return line_.OutputQueued(); }
  std::uint8_t ReceiveByte() override { return line_.ReceiveByte(); }
  void Send(std::span<const std::uint8_t> bytes) override { line_.Send(bytes); }
  void Flush() override { line_.Flush(); }
  void SendQueued() override { line_.SendQueued(); }
  void PurgeOutput() override { line_.PurgeOutput(); }
  void SetBreak(bool on) override { line_.SetBreak(on); }
  void SetDtr(bool raise) override { line_.SetDtr(raise); }

 private:
  Link& line_;
};

void TypeAway(Door& door) {
  StartDoor(door);
  // Only the caller's line ends this: its carrier goes with its last byte.
  for (;;) {
    if (readLines) {
      ReadCallerLine(door);
    } else {
      GetKey(door);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  readLines = (data[0] & 1) != 0;
  const std::size_t readSize = std::size_t{data[1]} + 1;
  const std::span<const std::uint8_t> wire(data + 2, size - 2);

  const Decoded whole = Decode(wire, wire.size() + 1);
  const Decoded split = Decode(wire, readSize);
  if (whole.toDoor != split.toDoor) fuzz::Finding("the caller's bytes depend on how the wire was read");
  if (whole.toWire != split.toWire) fuzz::Finding("the telnet replies depend on how the wire was read");
  CheckEncoding(wire);

  fuzz::Installation& bbs = Bbs();
  bbs.Restore();
  const bool askCharset = (data[0] & 2) != 0;
  fuzz::FuzzDoor door(bbs, askCharset ? fuzz::FuzzDoor::LineWrapper([](VirtualLink& line) -> std::unique_ptr<Link> {
    return std::make_unique<Utf8Link>(std::make_unique<LentLink>(line), Utf8Link::Coded::AskTheTerminal);
  })
                                     : nullptr);
  door.vp.link().QueueInput(fuzz::Chars(whole.toDoor));
  door.onPoll = [](VirtualLink& link, int) {
    if (link.InputWaiting() == 0) link.SetCarrier(false);
  };
  const int exitCode = door.Run(TypeAway);
  if (exitCode != 0) fuzz::Finding("the caller's keys ended the door with exit code " + std::to_string(exitCode));
  return 0;
}
