// DisplayFile: opening the file, showing it 128 bytes at a time with the
// page count and the "more" prompt, and the ending that takes the key which
// stopped it. Only the outermost display sets and clears stop keys and
// flushes keys; a nested one (started from an inline code) runs inside it.
#include "display/display_file.h"

#include <memory>
#include <string_view>
#include <vector>

#include "control/activity_log.h"
#include "control/key_input.h"
#include "display/door_display.h"
#include "term/caller_line.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "display/display_search.h"
#include "display/more_prompt.h"
#include "util/unwind_to_exit.h"

namespace {

// The door shows a file in pieces of this many bytes, each a write of its
// own, checking the stop keys between them; the file itself is read in
// large blocks, so a big screen costs few reads.
constexpr std::size_t kPieceSize = 128;
constexpr std::size_t kBlockSize = 64 * 1024;

class Display {
 public:
  Display(DoorDisplay& door, std::unique_ptr<FileHandle> file, const Text& stopKeys, Paging paging, bool nested)
      : door_(door), file_(std::move(file)), stopKeys_(stopKeys), nested_(nested) {
    const std::uint16_t pageLength = door.call.exitInfo.get(exitinfo::user::screenLength);
    paging_ = paging == Paging::ByPage && pageLength >= kSmallestPage;
    pageLength_ = pageLength;
    CheckIo(file_->Size(size_));
  }

  std::uint8_t Run() {
    const Text prompt = MorePromptText(door_);
    if (!nested_) SetStopKeys(door_, stopKeys_);
    while (!(AtEnd() && pending_.empty())) {
      if (!stopKeys_.empty() && StopKeyPressed(door_)) break;
      if (pending_.empty()) Fill();
      if (!paging_) {
        Show(pending_.size());
        continue;
      }
      Show(page_.Take(pending_, pageLength_));
      if (page_.PageFull(pageLength_) && Answer(AskMore(door_, prompt))) {
        file_.reset();
        return kDisplayStopAnswer;
      }
    }
    file_.reset();
    return Ending();
  }

 private:
  bool AtEnd() const { return position_ >= size_ && unshown_.empty(); }

  void Fill() {
    if (unshown_.empty()) ReadBlock();
    pending_ = unshown_.substr(0, kPieceSize);
    unshown_.remove_prefix(pending_.size());
  }

  void ReadBlock() {
    std::size_t got = 0;
    CheckIo(file_->Read(block_, got));
    // A file that ends before its size said (shortened meanwhile) ends here.
    if (got == 0) size_ = position_;
    position_ += got;
    unshown_ = std::string_view(reinterpret_cast<const char*>(block_.data()), got);
  }

  void Show(std::size_t count) {
    if (count == 0) return;
    DoorWrite(door_, pending_.substr(0, count));
    pending_.remove_prefix(count);
  }

  // True for the stop answer.
  bool Answer(MoreAnswer answer) {
    switch (answer) {
      case MoreAnswer::Continue:
        page_.line = 1;
        return false;
      case MoreAnswer::NonStop:
        paging_ = false;
        return false;
      case MoreAnswer::Stop:
        return true;
    }
    return false;
  }

  // The output still on its way out, waited for while the caller is there;
  // a stop key ends the wait, as does a request to stop the door. Every look
  // polls, so the watch keeps running (a key typed meanwhile, with no stop
  // keys, waits for the ending); a line that stalls gives up.
  void WaitWhileSending() {
    WaitOutputDrainedOrStopped(door_, [this] {
      const bool stopKey = StopKeyPressed(door_);
      return !stopKeys_.empty() && stopKey;
    });
  }

  std::uint8_t Ending() {
    if (nested_) return kDisplayShown;
    std::uint8_t result = kDisplayShown;
    if (!stopKeys_.empty() && StopKeyPressed(door_)) result = WaitForStopKey(door_);
    WaitWhileSending();
    // A stop key pressed while the output drained ends the display; with no
    // stop keys, any key the caller typed by now does. Once a stop key was
    // taken, the stop keys are gone and a key typed after it would count as
    // any key: the stop key stays the result.
    if (result == kDisplayShown && StopKeyPressed(door_)) result = WaitForStopKey(door_);
    return result;
  }

  DoorDisplay& door_;
  std::unique_ptr<FileHandle> file_;
  Text stopKeys_;
  bool nested_;
  bool paging_ = false;
  std::uint16_t pageLength_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(kBlockSize);
  std::string_view unshown_;  // of the block: what no piece has taken yet
  std::string_view pending_;  // the piece being shown
  PageCounter page_;
};

// A file that shows itself, or two that show each other, would nest until
// the stack ran out; a sysop's screens nest a level or two, so a display
// deeper than this is skipped as though its file were missing.
constexpr std::uint8_t kMaxDisplayDepth = 8;

// One line a call is enough to find the file; a file that names itself
// twice would otherwise log hundreds.
void LogTooDeep(DoorDisplay& door, const Text& name) {
  if (door.display.displayTooDeepLogged) return;
  door.display.displayTooDeepLogged = true;
  WriteLogLine(door, Text("Display files nested too deep, not shown: ") + name);
}

struct DepthCount {
  std::uint8_t& depth;
  explicit DepthCount(std::uint8_t& d) : depth(d) { ++depth; }
  ~DepthCount() { --depth; }
};

}  // namespace

std::uint8_t DisplayFile(DoorDisplay& door, const Text& name, const Text& stopKeys, Paging paging) {
  if (door.display.displayActive && door.display.displayDepth >= kMaxDisplayDepth) {
    LogTooDeep(door, name);
    return kDisplayNotFound;
  }
  const DepthCount depth(door.display.displayDepth);
  const bool nested = door.display.displayActive;
  const Paging outerPaging = door.display.displayPaging;
  door.display.displayActive = true;
  door.display.displayPaging = paging;

  std::unique_ptr<FileHandle> file = OpenDisplayFile(door, name);
  std::uint8_t result = kDisplayNotFound;
  if (file) result = Display(door, std::move(file), stopKeys, paging, nested).Run();

  if (nested) {
    // The running display's paging is what further nested displays inherit.
    door.display.displayPaging = outerPaging;
    return result;
  }
  if (result != kDisplayNotFound) {
    SetStopKeys(door, Text());
    FlushKeys(door);
  }
  door.display.displayActive = false;
  return result;
}
