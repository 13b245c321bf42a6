// Utf8Link: UTF-8 on the wire, code page 437 for the kit.
#include "platform/pure/utf8_link.h"

Utf8Link::Utf8Link(std::unique_ptr<Link> line, Coded coded) : line_(std::move(line)), coded_(coded) {}

// A line opened again starts clean: a character or sequence cut off by the
// last close is not finished with bytes of the new session.
bool Utf8Link::Init(std::uint16_t fossilPort) {
  output_.Reset();
  input_.Reset();
  return line_->Init(fossilPort);
}

void Utf8Link::Deinit() { line_->Deinit(); }

std::uint16_t Utf8Link::Decode() {
  const std::uint16_t status = line_->LineStatus();
  ByteReceived();
  return status;
}

bool Utf8Link::PollCarrier() {
  const bool carrier = line_->PollCarrier();
  ByteReceived();
  return carrier;
}

bool Utf8Link::ByteReceived() {
  while (!ready_ && line_->ByteReceived()) ready_ = input_.Feed(line_->ReceiveByte());
  return ready_.has_value();
}

std::uint16_t Utf8Link::LineStatus() {
  const std::uint16_t status = static_cast<std::uint16_t>(Decode() & ~kByteWaiting);
  return ready_ ? static_cast<std::uint16_t>(status | kByteWaiting) : status;
}

std::uint8_t Utf8Link::ReceiveByte() {
  if (!ready_) Decode();
  const std::uint8_t byte = ready_.value_or(0);
  ready_.reset();
  return byte;
}

void Utf8Link::Send(std::span<const std::uint8_t> bytes) {
  if (coded_ == Coded::KeysOnly) {
    line_->Send(bytes);
    return;
  }
  encoded_.clear();
  output_.Feed(bytes, encoded_);
  if (encoded_.empty()) return;
  line_->Send({reinterpret_cast<const std::uint8_t*>(encoded_.data()), encoded_.size()});
}

void Utf8Link::PurgeOutput() {
  output_.Reset();
  line_->PurgeOutput();
}
