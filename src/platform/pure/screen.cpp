// Text views of the local screen's cells, for logs and for tests that compare
// a screen with a golden text. Rows count from 0.
#include "platform/pure/screen.h"

std::string Screen::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int column = 0; column < kColumns; ++column) text[column] = static_cast<char>(at(column, row).ch);
  return text;
}

std::string DumpScreen(const Screen& screen) {
  std::string text;
  for (int row = 0; row < Screen::kRows; ++row) {
    std::string line = screen.RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}
