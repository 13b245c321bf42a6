// What a caller whose terminal knows no screen codes reads: everything the
// door sent, decoded by libvterm on a terminal 80 columns wide and tall
// enough that no row scrolls away, so a test sees the whole call from the
// top down. Rows count from 1 here.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>
#include <vector>

#include "util/cp437.h"

class PlainPaper {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 400;

  explicit PlainPaper(std::string_view sent) : vt_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    const std::string utf8 = Cp437TextToUtf8(sent);
    vterm_input_write(vt_, utf8.data(), utf8.size());
  }
  ~PlainPaper() { vterm_free(vt_); }
  PlainPaper(const PlainPaper&) = delete;
  PlainPaper& operator=(const PlainPaper&) = delete;

  // One row in code page 437, without its trailing blanks.
  std::string Row(int row) const {
    std::string text;
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
      const char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      text += static_cast<char>(UnicodeToCp437(ch).value_or('?'));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Every row down to the cursor's.
  std::vector<std::string> Rows() const {
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    std::vector<std::string> rows;
    for (int row = 1; row <= cursor.row + 1; ++row) rows.push_back(Row(row));
    return rows;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};
