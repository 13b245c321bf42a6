// ChosenLink: the caller's line built at its first opening.
#include "platform/chosen_link.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/link_factory.h"
#include "platform/link_stdio.h"
#include "platform/utf8_link.h"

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

ChosenLink::ChosenLink(const LineOptions& commandLine, WaitSet& waitSet, Process& process, Console& console)
    : commandLine_(commandLine), waitSet_(waitSet), process_(process), console_(console) {}

bool ChosenLink::CallerOnStandardStreams() const {
  return OpenFor(STDIN_FILENO, O_RDONLY) && OpenFor(STDOUT_FILENO, O_WRONLY);
}

bool ChosenLink::TakeDropFileLine(const DropFileLine& line) {
  if (commandLine_.kind != LineKind::Serial) return true;
  dropFile_ = line;
  return line.kind != DropFileLine::Kind::Stdio || CallerOnStandardStreams();
}

std::unique_ptr<Link> ChosenLink::Build() {
  LineOptions chosen = commandLine_;
  if (commandLine_.kind == LineKind::Serial && dropFile_) {
    switch (dropFile_->kind) {
      case DropFileLine::Kind::Socket:
        // The BBS hands over the caller's telnet connection itself: the door speaks telnet on it.
        chosen.kind = LineKind::Socket;
        chosen.socketFd = dropFile_->fd;
        chosen.raw = false;
        break;
      case DropFileLine::Kind::Stdio:
        chosen.kind = LineKind::Stdio;
        break;
      case DropFileLine::Kind::Descriptor:
        return std::make_unique<StdioLink>(dropFile_->fd, dropFile_->fd, waitSet_, process_);
    }
  }
  return MakeLink(chosen, waitSet_, process_);
}

bool ChosenLink::Init(std::uint16_t fossilPort) {
  if (!line_) {
    line_ = Build();
    if (commandLine_.utf8) line_ = std::make_unique<Utf8Link>(std::move(line_));
  }
  // The console draws on and reads the terminal of standard input; that is
  // the caller's now. With --stdio it never took it in the first place.
  // Opened again after an external program, the console has taken the
  // terminal back meanwhile, so it is released each time.
  const bool callerOnStandardStreams =
      commandLine_.kind == LineKind::Serial && dropFile_ && dropFile_->kind == DropFileLine::Kind::Stdio;
  if (callerOnStandardStreams && !console_.Headless()) console_.Suspend();
  return line_->Init(fossilPort);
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

void ChosenLink::PurgeOutput() {
  if (line_) line_->PurgeOutput();
}

void ChosenLink::SetBreak(bool on) {
  if (line_) line_->SetBreak(on);
}

void ChosenLink::SetDtr(bool raise) {
  if (line_) line_->SetDtr(raise);
}
