// ChosenLink: the caller's line built at its first opening.
#include "platform/line/chosen_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/console/console.h"
#include "platform/process/standard_error_use.h"
#include "platform/line/link_factory.h"
#include "platform/line/link_serial.h"
#include "platform/line/link_stdio.h"
#include "platform/process/process.h"
#include "platform/pure/utf8_link.h"

namespace {
bool OpenFor(int fd, int wanted) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  const int access = flags & O_ACCMODE;
  return access == O_RDWR || access == wanted;
}
}  // namespace

bool OfferDropFileLine(Link& link, const DropFileLine& line) {
  auto* choice = dynamic_cast<LineChoice*>(&link);
  return choice == nullptr || choice->TakeDropFileLine(line);
}

bool DropFileLineUsed(Link& link) {
  const auto* choice = dynamic_cast<const LineChoice*>(&link);
  return choice != nullptr && choice->UsesDropFileLine();
}

ChosenLink::ChosenLink(const LineOptions& commandLine, WaitSet& waitSet, Process& process, Console& console)
    : commandLine_(commandLine), waitSet_(waitSet), process_(process), console_(console) {}

bool ChosenLink::CallerOnStandardStreams() const {
  return OpenFor(STDIN_FILENO, O_RDONLY) && OpenFor(STDOUT_FILENO, O_WRONLY);
}

std::string ChosenLink::LocalCall() {
  if (commandLine_.kind != LineKind::Stdio || !isatty(STDIN_FILENO)) return {};
  // No caller reads this terminal, so the message is for the person at it,
  // even when standard error is the same terminal.
  KeepMessagesOffStandardError(false);
  return "A local call (speed 0) cannot run with --stdio on a terminal: the terminal is the caller's line, "
         "which a local call leaves unused; start the door without --stdio to take the call at this terminal";
}

bool ChosenLink::TakeDropFileLine(const DropFileLine& line) {
  if (commandLine_.kind != LineKind::Serial) return true;
  dropFile_ = line;
  // The line is known only now: standard error may be it, as it may be the
  // line the command line names.
  if (line.kind == DropFileLine::Kind::Stdio) {
    KeepMessagesOffStandardError(IsOneOfTheLine(STDERR_FILENO, {STDIN_FILENO, STDOUT_FILENO}));
  } else {
    KeepMessagesOffStandardError(IsOneOfTheLine(STDERR_FILENO, {line.fd}));
  }
  return line.kind != DropFileLine::Kind::Stdio || CallerOnStandardStreams();
}

std::unique_ptr<Link> ChosenLink::Build() {
  LineOptions chosen = commandLine_;
  std::string namedBy;
  if (commandLine_.kind == LineKind::Serial && dropFile_) {
    namedBy = ", named by DOOR32.SYS,";
    switch (dropFile_->kind) {
      case DropFileLine::Kind::Socket:
        // The BBS hands over the caller's connection; --raw says it has
        // handled telnet on it already, as some do.
        chosen.kind = LineKind::Socket;
        chosen.socketFd = dropFile_->fd;
        break;
      case DropFileLine::Kind::Stdio:
        chosen.kind = LineKind::Stdio;
        break;
      case DropFileLine::Kind::Descriptor:
        lineTried_ = "descriptor " + std::to_string(dropFile_->fd) + namedBy + " is not open for reading and writing";
        return std::make_unique<StdioLink>(dropFile_->fd, dropFile_->fd, waitSet_, process_);
    }
  }
  switch (chosen.kind) {
    case LineKind::Socket:
      lineTried_ = "the socket on descriptor " + std::to_string(chosen.socketFd) + namedBy +
                   " is not a connected stream socket";
      break;
    case LineKind::Stdio:
      lineTried_ = "standard input and output" + namedBy + " are not both open";
      break;
    case LineKind::Serial:
      break;  // the port is known when the line is opened
  }
  return MakeLink(chosen, waitSet_, process_);
}

std::string ChosenLink::LineTried(std::uint16_t fossilPort) const {
  if (!lineTried_.empty()) return lineTried_;
  const std::string device = SerialLink::DevicePath(fossilPort, process_);
  if (device.empty()) return "DORINFO1.DEF names no COM port (or is missing)";
  return "COM" + std::to_string(fossilPort + 1) + " (" + device + ") does not open as a terminal line";
}

bool ChosenLink::Init(std::uint16_t fossilPort) {
  if (!line_) {
    line_ = Build();
    std::optional<Utf8Link::Coded> coded;
    if (commandLine_.utf8) coded = Utf8Link::Coded::BothWays;
    if (commandLine_.utf8Keys) coded = Utf8Link::Coded::KeysOnly;
    if (commandLine_.charsetAuto) coded = Utf8Link::Coded::AskTheTerminal;
    if (coded) {
      auto utf8 = std::make_unique<Utf8Link>(std::move(line_), *coded);
      utf8Line_ = utf8.get();
      line_ = std::move(utf8);
    }
  }
  // The console draws on and reads the terminal of standard input; that is
  // the caller's now. With --stdio it never took it in the first place.
  // Opened again after an external program, the console has taken the
  // terminal back meanwhile, so it is released each time.
  const bool callerOnStandardStreams =
      commandLine_.kind == LineKind::Serial && dropFile_ && dropFile_->kind == DropFileLine::Kind::Stdio;
  if (callerOnStandardStreams && !console_.Headless()) console_.Suspend();
  if (line_->Init(fossilPort)) return true;
  process_.ReportStartFailure("Unable to initialize fossil driver!!: " + LineTried(fossilPort));
  return false;
}

bool ChosenLink::CharsetToBeAsked() { return utf8Line_ != nullptr && utf8Line_->CharsetToBeAsked(); }

void ChosenLink::TakeCharset(Charset charset) {
  if (utf8Line_ != nullptr) utf8Line_->TakeCharset(charset);
}

bool ChosenLink::PartCharacterHeld() { return utf8Line_ != nullptr && utf8Line_->PartCharacterHeld(); }

void ChosenLink::GiveUpPartCharacter() {
  if (utf8Line_ != nullptr) utf8Line_->GiveUpPartCharacter();
}

void ChosenLink::Deinit() {
  if (line_) line_->Deinit();
}

std::uint16_t ChosenLink::LineStatus() { return line_ ? line_->LineStatus() : 0; }

bool ChosenLink::CarrierSeen() { return line_ && line_->CarrierSeen(); }

bool ChosenLink::PollCarrier() { return line_ && line_->PollCarrier(); }

bool ChosenLink::ByteReceived() { return line_ && line_->ByteReceived(); }

bool ChosenLink::CarrierShownOnlyWhenAsked() { return line_ && line_->CarrierShownOnlyWhenAsked(); }

bool ChosenLink::OutputHeldBack() { return line_ && line_->OutputHeldBack(); }

std::size_t ChosenLink::OutputQueued() { return line_ ? line_->OutputQueued() : 0; }

std::uint8_t ChosenLink::ReceiveByte() { return line_ ? line_->ReceiveByte() : 0; }

void ChosenLink::Send(std::span<const std::uint8_t> bytes) {
  if (line_) line_->Send(bytes);
}

void ChosenLink::Flush() {
  if (line_) line_->Flush();
}

void ChosenLink::SendQueued() {
  if (line_) line_->SendQueued();
}

void ChosenLink::PurgeOutput() {
  if (line_) line_->PurgeOutput();
}

void ChosenLink::SetBreak(bool on) {
  if (line_) line_->SetBreak(on);
}

void ChosenLink::SetDtr(bool raise) {
  if (line_) line_->SetDtr(raise);
}
