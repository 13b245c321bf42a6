// Utf8Link: UTF-8 on the wire, code page 437 for the kit.
#include "platform/pure/utf8_link.h"

Utf8Link::Utf8Link(std::unique_ptr<Link> line, Coded coded)
    : line_(std::move(line)), coded_(coded), sendUtf8_(coded == Coded::BothWays) {}

// The terminal's answer holds for the rest of the call, through a line
// opened again after an external program.
void Utf8Link::TakeCharset(Charset charset) {
  if (coded_ != Coded::AskTheTerminal) return;
  sendUtf8_ = charset == Charset::Utf8;
  output_.Reset();
}

// A line opened again starts clean: a character or sequence cut off by the
// last close is not finished with bytes of the new session.
bool Utf8Link::Init(std::uint16_t fossilPort) {
  output_.Reset();
  input_.Reset();
  eitherInput_.Reset();
  ready_.clear();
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
  while (ready_.empty() && line_->ByteReceived()) {
    const std::uint8_t byte = line_->ReceiveByte();
    if (KeysInEitherEncoding()) {
      eitherInput_.Feed(byte, ready_);
    } else if (const std::optional<std::uint8_t> key = input_.Feed(byte)) {
      ready_ += static_cast<char>(*key);
    }
  }
  return !ready_.empty();
}

std::uint16_t Utf8Link::LineStatus() {
  const std::uint16_t status = static_cast<std::uint16_t>(Decode() & ~kByteWaiting);
  return ready_.empty() ? status : static_cast<std::uint16_t>(status | kByteWaiting);
}

std::uint8_t Utf8Link::ReceiveByte() {
  if (ready_.empty()) Decode();
  if (ready_.empty()) return 0;
  const auto byte = static_cast<std::uint8_t>(ready_.front());
  ready_.erase(0, 1);
  return byte;
}

void Utf8Link::Send(std::span<const std::uint8_t> bytes) {
  if (!sendUtf8_) {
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
