// Utf8Link: the caller's line for a terminal that speaks UTF-8 (--utf8),
// placed around whichever back end carries the call. The kit above keeps
// sending and reading code page 437 bytes, so its byte logic and the sysop's
// screen are the same as for any other caller; only the bytes on the wire
// differ (see Utf8Output and Utf8Input for which bytes become characters).
// For a BBS that converts the door's output to UTF-8 itself but passes the
// caller's keys on as typed (--utf8-keys), only the keys are decoded, and
// they are taken in either encoding (Utf8OrCp437Input), so the one entry
// serves a code page 437 caller's keys as well. With --charset auto the line
// starts as that and turns to UTF-8 both ways when the kit finds the
// caller's terminal shows UTF-8 (TakeCharset); its keys stay in either
// encoding whichever way that went.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/line/caller_charset.h"
#include "platform/line/link.h"
#include "util/utf8_input.h"
#include "util/utf8_or_cp437_input.h"
#include "util/utf8_output.h"

class Utf8Link : public Link, public CharsetChoice, public PartCharacterLine {
 public:
  enum class Coded {
    BothWays,         // --utf8: UTF-8 out, keys in UTF-8 only
    KeysOnly,         // --utf8-keys: code page 437 out, keys in either encoding
    AskTheTerminal,   // --charset auto: as KeysOnly until TakeCharset says UTF-8
  };
  explicit Utf8Link(std::unique_ptr<Link> line, Coded coded = Coded::BothWays);

  bool CharsetToBeAsked() override { return coded_ == Coded::AskTheTerminal; }
  void TakeCharset(Charset charset) override;
  bool PartCharacterHeld() override { return ready_.empty() && eitherInput_.Collecting(); }
  void GiveUpPartCharacter() override { eitherInput_.GiveUp(ready_); }

  bool Init(std::uint16_t fossilPort) override;
  void Deinit() override;
  // The back end's status, with "byte waiting" meaning a whole character is
  // ready for the kit: a lone first byte of a character does not count.
  std::uint16_t LineStatus() override;
  bool CarrierSeen() override { return line_->CarrierSeen(); }
  bool PollCarrier() override;
  // A whole character, from what the back end's last poll read.
  bool ByteReceived() override;
  bool CarrierShownOnlyWhenAsked() override { return line_->CarrierShownOnlyWhenAsked(); }
  bool OutputHeldBack() override { return line_->OutputHeldBack(); }
  std::size_t OutputQueued() override { return line_->OutputQueued(); }
  std::uint8_t ReceiveByte() override;
  void Send(std::span<const std::uint8_t> bytes) override;
  void Flush() override { line_->Flush(); }
  void SendQueued() override { line_->SendQueued(); }
  void PurgeOutput() override;
  void SetBreak(bool on) override { line_->SetBreak(on); }
  void SetDtr(bool raise) override { line_->SetDtr(raise); }

 private:
  // Polls the back end once and decodes what that read, until a character
  // is complete; returns the back end's status. What one byte completes is
  // kept ready (a byte, or the few of a sequence given up), nothing more, so
  // a caller who floods the line is held back in the back end's bounded
  // queue, not here.
  std::uint16_t Decode();
  bool KeysInEitherEncoding() const { return coded_ != Coded::BothWays; }

  std::unique_ptr<Link> line_;
  Coded coded_;
  bool sendUtf8_;  // the output leaves as UTF-8
  Utf8Output output_;
  Utf8Input input_;
  Utf8OrCp437Input eitherInput_;
  std::string ready_;  // code page 437 bytes not yet taken by the kit, oldest first
  std::string encoded_;             // reused for each Send
};
