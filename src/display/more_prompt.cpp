// The page count of a paged display and its "more" prompt.
#include "display/more_prompt.h"

#include <string>

#include "control/key_input.h"
#include "display/door_display.h"
#include "term/door_output.h"
#include "term/inline_backquote.h"
#include "texts/language.h"
#include "texts/language_colour.h"
#include "util/text_ops.h"

namespace {

constexpr int kMorePromptText = 68;
constexpr std::size_t kPromptLimit = 80;
constexpr std::size_t kAnswerKeys = 3;
constexpr std::size_t kWordsStart = 4;  // the words start at the fifth character
constexpr std::uint8_t kColumns = 80;
constexpr std::uint8_t kPromptAttr = 0x07;

// One byte's effect on the count.
void Count(PageCounter& page, std::uint8_t byte) {
  if (page.column == kColumns) {
    ++page.line;
    page.column = 0;
    return;
  }
  switch (byte) {
    case 0x07:
      break;
    case 0x08:
      if (page.column > 1) --page.column;
      break;
    case 0x0a:
      ++page.line;
      break;
    case 0x0c:
      page.line = 0;
      page.column = 0;
      break;
    case 0x0d:
      page.column = 1;
      break;
    default:
      ++page.column;
  }
}

MoreAnswer ReadAnswer(DoorDisplay& door, const Text& keys) {
  for (;;) {
    const std::uint8_t key = GetKey(door);
    if (key == 0) {
      GetKey(door);  // an extended key's code: no answer
      continue;
    }
    if (key == '\r') return MoreAnswer::Continue;
    switch (keys.find(UpCaseChar(static_cast<char>(key)))) {
      case 0:
        return MoreAnswer::Continue;
      case 1:
        return MoreAnswer::Stop;
      case 2:
        return MoreAnswer::NonStop;
      default:
        break;
    }
  }
}

}  // namespace

std::size_t PageCounter::Take(std::string_view bytes, std::uint16_t pageLength) {
  std::size_t taken = 0;
  while (taken < bytes.size() && line < pageLength) Count(*this, static_cast<std::uint8_t>(bytes[taken++]));
  return taken;
}

Text MorePromptText(DoorDisplay& door) { return GetText(door, kMorePromptText).substr(0, kPromptLimit); }

MoreAnswer AskMore(DoorDisplay& door, const Text& prompt) {
  const std::uint8_t attr = door.platform.console.TextAttr();
  const Text words = prompt.substr(kWordsStart);
  DoorWrite(door, (AttributeCode(kPromptAttr) + words).view());
  const MoreAnswer answer = ReadAnswer(door, UpperText(prompt.substr(0, kAnswerKeys)));
  DoorWrite(door, AttributeCode(attr).view());
  // Only what showed is rubbed out: a colour code among the words took no
  // place on the screen.
  std::string rubOut;
  for (std::size_t i = StripBackquoteCodes(words).length(); i > 0; --i) rubOut += "\b \b";
  DoorWrite(door, rubOut);
  return answer;
}
