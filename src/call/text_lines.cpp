// Reading the first lines of a BBS text file.
#include "call/text_lines.h"

#include <array>
#include <cstdint>

#include "util/unwind_to_exit.h"

namespace {
constexpr std::uint8_t kEndOfFile = 0x1A;

// Splits the bytes into lines as they arrive, so a CR at the end of one read
// and its LF at the start of the next still make one line end.
class LineSplitter {
 public:
  LineSplitter(std::size_t maxLines, std::size_t maxLength) : maxLines_(maxLines), maxLength_(maxLength) {}

  // False once no more bytes are wanted.
  bool Feed(std::uint8_t byte) {
    if (byte == kEndOfFile) return Finish();
    if (afterCr_ && byte == '\n') {
      afterCr_ = false;
      return true;
    }
    afterCr_ = byte == '\r';
    if (byte == '\r' || byte == '\n') {
      EndLine();
      return lines_.size() < maxLines_;
    }
    if (current_.length() < maxLength_) current_ += static_cast<char>(byte);
    pending_ = true;
    return true;
  }
  // The last line counts even without its line end.
  bool Finish() {
    if (pending_ && lines_.size() < maxLines_) EndLine();
    return false;
  }
  std::vector<Text> take() { return std::move(lines_); }

 private:
  void EndLine() {
    lines_.push_back(current_);
    current_ = Text();
    pending_ = false;
  }
  std::size_t maxLines_, maxLength_;
  std::vector<Text> lines_;
  Text current_;
  bool pending_ = false;
  bool afterCr_ = false;
};
}  // namespace

std::vector<Text> ReadTextLines(FileHandle& file, std::size_t maxLines, std::size_t maxLength,
                                std::source_location where) {
  LineSplitter splitter(maxLines, maxLength);
  if (maxLines == 0) return {};
  std::array<std::uint8_t, 512> chunk{};
  for (;;) {
    std::size_t got = 0;
    CheckIo(file.Read(chunk, got), where);
    if (got == 0) {
      splitter.Finish();
      break;
    }
    bool more = true;
    for (std::size_t i = 0; i < got && more; ++i) more = splitter.Feed(chunk[i]);
    if (!more) break;
  }
  return splitter.take();
}
