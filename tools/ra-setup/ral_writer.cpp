// ENGLISH.RAL of the sample installation: the count of texts, an index word
// per text, then each text's colour byte and characters, text 1 first.
// Text numbers count from 1.
#include <map>

#include "english_texts.h"
#include "errors.h"
#include "writers.h"

namespace ra_setup {
namespace {

constexpr char kKeyedMarker = '\xFF';
constexpr std::size_t kMaxTextLength = 255;
// The index word w of an entry at position p satisfies p = w - w div 256,
// so the furthest position a 16-bit word can name is 255 * 255 + 254.
constexpr std::size_t kMaxEntryPosition = 65279;

std::uint16_t IndexWordFor(std::size_t position) {
  return static_cast<std::uint16_t>(position + position / 255);
}

void PutWord(Bytes& out, std::size_t at, std::uint16_t word) {
  out[at] = static_cast<std::uint8_t>(word);
  out[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

std::map<int, std::string> TextsOf(const Settings& s) {
  std::map<int, std::string> texts;
  for (const LanguageText& t : EnglishTexts()) {
    texts[t.number] = std::string(t.text) + (t.keyed ? std::string(1, kKeyedMarker) : "");
  }
  for (const auto& [number, text] : s.ralTexts) texts[number] = text;
  return texts;
}

}  // namespace

Bytes BuildEnglishRal(const Settings& s) {
  const std::map<int, std::string> texts = TextsOf(s);
  const std::size_t count = texts.empty() ? 0 : static_cast<std::size_t>(texts.rbegin()->first);

  Bytes out(2 + 2 * count, 0);
  PutWord(out, 0, static_cast<std::uint16_t>(count));
  for (std::size_t n = 1; n <= count; ++n) {
    if (out.size() > kMaxEntryPosition) {
      throw UsageError("ENGLISH.RAL grows too large for its 16-bit index at text " +
                       std::to_string(n));
    }
    PutWord(out, 2 * n, IndexWordFor(out.size()));
    auto found = texts.find(static_cast<int>(n));
    std::string text = found == texts.end() ? std::string() : found->second;
    text.resize(std::min(text.size(), kMaxTextLength));
    // An empty entry keeps colour 0, so the door falls back to its own text
    // rather than showing a bare colour code.
    out.push_back(text.empty() ? 0 : s.ralColour);
    out.insert(out.end(), text.begin(), text.end());
  }
  return out;
}

}  // namespace ra_setup
