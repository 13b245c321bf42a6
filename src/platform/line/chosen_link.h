// ChosenLink: the caller's line as LinuxPlatform hands it to the kit. The
// back end is built when the door first opens the line: the command line's
// choice (--socket, --stdio) when there is one, otherwise the drop file's
// (LineChoice), otherwise the serial line of DORINFO1.DEF; with --utf8 the
// UTF-8 translation is put around it (with --utf8-keys, for the keys only;
// with --charset auto, for the keys until the kit has asked the terminal).
// Until then, and in a local call that never opens the line, every
// operation is neutral. A line that does not open is reported to the sysop.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/line/caller_charset.h"
#include "platform/line/line_choice.h"
#include "platform/line/line_options.h"
#include "platform/line/link.h"

class Console;
class Utf8Link;
class Process;
class WaitSet;

class ChosenLink : public Link, public LineChoice, public CharsetChoice, public PartCharacterLine {
 public:
  // The console is the sysop's: when a drop file puts the caller on standard
  // input and output, the terminal there is the caller's and the console
  // lets go of it (it shows nothing and reads no keys from then on).
  ChosenLink(const LineOptions& commandLine, WaitSet& waitSet, Process& process, Console& console);

  bool TakeDropFileLine(const DropFileLine& line) override;
  bool UsesDropFileLine() const override { return commandLine_.kind == LineKind::Serial && dropFile_.has_value(); }
  bool CharsetToBeAsked() override;
  void TakeCharset(Charset charset) override;
  bool PartCharacterHeld() override;
  void GiveUpPartCharacter() override;

  bool Init(std::uint16_t fossilPort) override;
  void Deinit() override;
  std::uint16_t LineStatus() override;
  bool CarrierSeen() override;
  bool PollCarrier() override;
  bool ByteReceived() override;
  bool CarrierShownOnlyWhenAsked() override;
  bool OutputHeldBack() override;
  std::size_t OutputQueued() override;
  std::uint8_t ReceiveByte() override;
  void Send(std::span<const std::uint8_t> bytes) override;
  void Flush() override;
  void SendQueued() override;
  void PurgeOutput() override;
  void SetBreak(bool on) override;
  void SetDtr(bool raise) override;
  // With --stdio on a terminal, the terminal is the caller's: the local
  // console does not draw on it or read it, so a local call there would be
  // a screen that shows nothing and takes no keys.
  std::string LocalCall() override;

 private:
  std::unique_ptr<Link> Build();
  // Which line would not open and why, for the sysop.
  std::string LineTried(std::uint16_t fossilPort) const;
  bool CallerOnStandardStreams() const;

  LineOptions commandLine_;
  WaitSet& waitSet_;
  Process& process_;
  Console& console_;
  std::optional<DropFileLine> dropFile_;
  std::unique_ptr<Link> line_;
  Utf8Link* utf8Line_ = nullptr;  // line_ itself, when it is the UTF-8 line
  std::string lineTried_;  // set by Build, except for a serial line
};
