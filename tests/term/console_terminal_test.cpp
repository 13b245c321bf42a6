// The local console on a real terminal: a pseudo-terminal stands for the
// sysop's, libvterm decodes what was drawn on it, and keys typed into it must
// arrive as PC key codes; the terminal's modes must come back as they were.
// Console coordinates count from 1, screen cells and libvterm's from 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/console/tty_terminal.h"
#include "platform/pure/pc_console.h"
#include "platform/time/coarse_clock.h"

namespace {

// Marks the end of what was drawn so far: a window-title string, which a
// terminal takes without changing the screen.
constexpr char kSyncMark[] = "\x1b]2;sync\x07";

// Drains the pseudo-terminal's master side on its own thread, so a large
// drawing never fills the pty's buffer and stalls the console's writes.
class MasterReader {
 public:
  // Starting the thread in the initialiser list works because thread_ is the last member declared:
  // the mutex, the condition variable and the buffer already exist when Run first touches them.
  explicit MasterReader(int master) : master_(master), thread_([this] { Run(); }) {}
  ~MasterReader() {
    // Run looks at stop_ between polls of at most 20 ms, so the join comes back soon even when
    // nothing arrives. The descriptor is not closed here; it belongs to the caller.
    stop_ = true;
    thread_.join();
  }

  // Everything received up to the next sync mark written to `slave`.
  std::string TakeUntilSync(int slave) {
    // The mark is written behind whatever the console has already sent to the same terminal, and
    // the pty keeps that order, so its arrival proves the earlier bytes are in. The size less one
    // leaves out the string's ending NUL.
    EXPECT_EQ(write(slave, kSyncMark, sizeof kSyncMark - 1), static_cast<ssize_t>(sizeof kSyncMark - 1));
    std::unique_lock lock(mutex_);
    std::size_t at = std::string::npos;
    // The predicate searches the whole buffer again after each arrival, so a mark split between
    // two reads is still found. It also leaves the mark's position in `at` for the code below.
    const bool seen = arrived_.wait_for(lock, std::chrono::seconds(5), [&] {
      at = received_.find(kSyncMark);
      return at != std::string::npos;
    });
    if (!seen) {
      ADD_FAILURE() << "the terminal output never arrived";
      return {};
    }
    std::string drawn = received_.substr(0, at);
    // The mark goes too, so callers can compare sizes and empty output exactly. Bytes behind it
    // stay for the next call.
    received_.erase(0, at + sizeof kSyncMark - 1);
    return drawn;
  }

 private:
  void Run() {
    char buffer[4096];
    while (!stop_) {
      pollfd in{master_, POLLIN, 0};
      // The timeout is what lets the loop notice stop_; a wait without end would hang the
      // destructor's join.
      if (poll(&in, 1, 20) <= 0) continue;
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) continue;
      // The lock is taken only once the bytes are read, so a test waiting in TakeUntilSync never
      // holds up the draining itself.
      std::lock_guard lock(mutex_);
      received_.append(buffer, static_cast<std::size_t>(got));
      arrived_.notify_all();
    }
  }

  int master_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  // Shared between the two threads: touch it only with mutex_ held.
  std::string received_;
  std::thread thread_;
};

// The terminal colour index a PC colour 0..15 is shown in.
int TerminalColour(int pcColour) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The table swaps the red and blue bits and the 8 for brightness is carried over: PC 1 (blue)
  // gives 4, PC 12 (light red) gives 1 + 8 = 9.
  return kAnsi[pcColour & 7] + (pcColour & 8);
}

class ConsoleTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // Taken before the console opens the terminal, since the tests compare the restored modes with
    // these.
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
    ASSERT_EQ(pipe(messagePipe_), 0);
    // The write end stays open in this process, so a blocking read of an empty pipe would never
    // return; MessagesWritten relies on the read failing instead.
    fcntl(messagePipe_[0], F_SETFL, O_NONBLOCK);
    // The reader must run before the console opens, so that what is drawn from the start is
    // drained.
    reader_ = std::make_unique<MasterReader>(master_);
    // One descriptor serves for keys and drawing, as on a real terminal. The clock is the static
    // fakeNow, which is shared by the tests and not set back between them, so tests should only
    // move it forward from where it stands.
    auto terminal = TtyTerminal::Open(slave_, slave_, false, "xterm", messagePipe_[1], [] { return fakeNow; });
    ASSERT_NE(terminal, nullptr);
    console_ = std::make_unique<PcConsole>(std::move(terminal), coarse_clock::Now);
    vterm_ = vterm_new(Screen::kRows, Screen::kColumns);
    vterm_set_utf8(vterm_, 1);
    vtermScreen_ = vterm_obtain_screen(vterm_);
    // Without this libvterm ignores the switch to the alternate screen, and the tests could not
    // see the normal one come back.
    vterm_screen_enable_altscreen(vtermScreen_, 1);
    vterm_screen_reset(vtermScreen_, 1);
  }

  void TearDown() override {
    // The console goes first because ending it still writes to the terminal, which the reader
    // should be there to drain. The reader's thread must then be joined before the master it polls
    // is closed.
    console_.reset();
    reader_.reset();
    // Still null when an assertion in SetUp failed early, as TearDown runs then too.
    if (vterm_) vterm_free(vterm_);
    close(slave_);
    close(master_);
    close(messagePipe_[0]);
    close(messagePipe_[1]);
  }

  std::string MessagesWritten() {
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(messagePipe_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    return text;
  }

  // What the console sent since the last call, fed to the emulator.
  std::string Drawn() {
    // The emulator knows only what has passed through here, so call this after Present and before
    // looking at cells or the cursor.
    const std::string bytes = reader_->TakeUntilSync(slave_);
    vterm_input_write(vterm_, bytes.data(), bytes.size());
    return bytes;
  }

  VTermScreenCell CellAt(int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vtermScreen_, VTermPos{row, column}, &cell);
    return cell;
  }

  // The console's cells against what the emulator shows, character, colours
  // and blink, for the whole screen.
  void ExpectTerminalShowsTheCells() {
    const Screen& screen = console_->screen();
    int mismatches = 0;
    // Five mismatches are enough to show what went wrong; a shifted screen would otherwise report
    // some two thousand.
    for (int row = 0; row < Screen::kRows && mismatches < 5; ++row)
      for (int column = 0; column < Screen::kColumns && mismatches < 5; ++column) {
        const Cell& want = screen.at(column, row);
        VTermScreenCell got = CellAt(column, row);
        // A cell holding 0 is expected as a space. An erased cell reads as 0 from libvterm, so
        // blanks have to be really written to match.
        const std::uint32_t wantChar = want.ch == 0 ? U' ' : Cp437Glyph(want.ch);
        // The foreground takes four bits but the background three, as the top bit means blink.
        // Attribute 0x8C is thus colour 12, shown as 9, on black and blinking.
        const bool same = got.chars[0] == wantChar && VTERM_COLOR_IS_INDEXED(&got.fg) &&
                          got.fg.indexed.idx == TerminalColour(want.attr & 0x0F) && VTERM_COLOR_IS_INDEXED(&got.bg) &&
                          got.bg.indexed.idx == TerminalColour((want.attr >> 4) & 7) &&
                          got.attrs.blink == ((want.attr & 0x80) != 0);
        if (!same) {
          ++mismatches;
          ADD_FAILURE() << "cell " << column << "," << row << ": want char " << wantChar << " attr " << int(want.attr)
                        << ", terminal has " << got.chars[0] << " fg " << int(got.fg.indexed.idx) << " bg "
                        << int(got.bg.indexed.idx) << " blink " << got.attrs.blink;
        }
      }
  }

  VTermPos TerminalCursor() {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    return pos;
  }

  std::string KeysAfterTyping(const std::string& typed) {
    EXPECT_EQ(write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // Typing on the master side reaches the slave as input. Waiting for it first keeps KeyPressed
    // from being asked too soon; in raw mode even a single byte without a line end makes the slave
    // readable.
    pollfd in{slave_, POLLIN, 0};
    EXPECT_EQ(poll(&in, 1, 5000), 1) << "the typed bytes never reached the terminal";
    // A special key comes as two codes, 0 and then its scan code, and both are gathered here. An
    // ESC still waiting for its sequence yields nothing yet.
    std::string keys;
    while (console_->KeyPressed()) keys += static_cast<char>(console_->ReadKey());
    return keys;
  }

  static std::uint32_t Cp437Glyph(std::uint8_t ch);
  // The terminal's clock for the ESC wait, moved by the tests.
  static inline long long fakeNow = 1000;

  int master_ = -1, slave_ = -1;
  int messagePipe_[2] = {-1, -1};
  termios original_{};
  std::unique_ptr<MasterReader> reader_;
  std::unique_ptr<PcConsole> console_;
  VTerm* vterm_ = nullptr;
  VTermScreen* vtermScreen_ = nullptr;
};

// The handful of glyphs these tests draw, written out here rather than taken
// from the console's own table.
std::uint32_t ConsoleTerminalTest::Cp437Glyph(std::uint8_t ch) {
  // A code without a case is returned unchanged, which is right for printable ASCII only. A test
  // that draws another special glyph needs a case for it here.
  switch (ch) {
    case 0x01: return 0x263A;
    case 0x82: return 0x00E9;
    case 0xC9: return 0x2554;
    case 0xCD: return 0x2550;
    case 0xBB: return 0x2557;
    case 0xDB: return 0x2588;
    case 0xFE: return 0x25A0;
    default: return ch;
  }
}

// Compares the four flag words and the control characters; line speeds are left out.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Covers line-drawing and accented characters, bright, blinking and grey-background attributes,
// and the bottom row near the right edge. The text there ends in column 78, so nothing wraps or
// scrolls.
void DrawSample(PcConsole& console) {
  console.SetTextAttr(0x1E);
  console.Write("\xc9\xcd\xcd\xbb Caf\x82 \x01");
  console.GotoXY(10, 5);
  console.SetTextAttr(0x8C);
  console.Write("blinking red");
  console.GotoXY(1, 12);
  console.SetTextAttr(0x70);
  console.Write("grey background \xdb\xfe");
  console.GotoXY(75, 25);
  console.SetTextAttr(0x0A);
  console.Write("edge");
  // The resting place is away from the last text written, so the cursor test shows that Present
  // moves the cursor there rather than leaving it where drawing ended.
  console.GotoXY(33, 7);
}

TEST_F(ConsoleTerminalTest, TakesOverTheTerminalInRawMode) {
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  // With these off, keys are not echoed, arrive without waiting for a line end, and Ctrl-C is a
  // byte instead of a signal.
  EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG), 0u);
  // ICRNL would turn Enter into a line feed, and IXON would swallow Ctrl-S and Ctrl-Q.
  EXPECT_EQ(now.c_iflag & (ICRNL | IXON), 0u);
}

TEST_F(ConsoleTerminalTest, DrawsTheCellsWithTheirColoursAndPlacesTheCursor) {
  DrawSample(*console_);
  console_->Present();
  Drawn();
  ExpectTerminalShowsTheCells();
  EXPECT_EQ(TerminalCursor().col, 32);
  EXPECT_EQ(TerminalCursor().row, 6);
}

TEST_F(ConsoleTerminalTest, RedrawSendsOnlyWhatChanged) {
  DrawSample(*console_);
  console_->Present();
  const std::string first = Drawn();
  console_->Present();
  // With no cell changed and the cursor in place, a second Present sends not even a cursor move.
  EXPECT_EQ(Drawn(), "");
  console_->GotoXY(40, 20);
  console_->SetTextAttr(0x4F);
  console_->Write("X");
  console_->Present();
  const std::string second = Drawn();
  EXPECT_LT(second.size(), 60u) << "a one-cell change redrew far more";
  // The first drawing covers 80 × 25 = 2000 cells at a byte or more each.
  EXPECT_GT(first.size(), 2000u);
  ExpectTerminalShowsTheCells();
  // The X went into column 40, so the cursor stands in column 41, which is 40 counted from 0.
  EXPECT_EQ(TerminalCursor().col, 40);
  EXPECT_EQ(TerminalCursor().row, 19);
}

TEST_F(ConsoleTerminalTest, StatusRowsWrittenStraightIntoTheCellsAreDrawnToo) {
  console_->Present();
  Drawn();
  console_->screen().at(0, 24) = Cell{'S', 0x1F};
  console_->Present();
  Drawn();
  EXPECT_EQ(CellAt(0, 24).chars[0], U'S');
  // Attribute 0x1F has background 1, the PC's blue, which is the terminal's colour 4.
  EXPECT_EQ(CellAt(0, 24).bg.indexed.idx, 4);
}

TEST_F(ConsoleTerminalTest, BellRingsTheTerminal) {
  console_->Present();
  Drawn();
  console_->Write("\a");
  console_->Present();
  EXPECT_NE(Drawn().find('\a'), std::string::npos);
  // The bell is passed on as a sound and must not take up a cell.
  EXPECT_EQ(CellAt(0, 0).chars[0], U' ');
}

struct TypedKey {
  const char* name;
  std::string typed;
  std::string codes;
};
// Names the case in failure messages instead of dumping its bytes. GoogleTest finds it through the
// namespace of TypedKey, so it has to stay beside the type.
void PrintTo(const TypedKey& c, std::ostream* os) { *os << c.name; }

class ConsoleTerminalKeyTest : public ConsoleTerminalTest, public ::testing::WithParamInterface<TypedKey> {};

TEST_P(ConsoleTerminalKeyTest, TypedKeyArrivesAsPcCodes) { EXPECT_EQ(KeysAfterTyping(GetParam().typed), GetParam().codes); }

// The codes with a leading NUL are given a length, since a plain literal would end at the NUL and
// compare as empty.
INSTANTIATE_TEST_SUITE_P(Keys, ConsoleTerminalKeyTest,
                         ::testing::Values(TypedKey{"F1", "\x1bOP", std::string("\0;", 2)},
                                           TypedKey{"AltQ", "\x1bq", std::string("\0\x10", 2)},
                                           TypedKey{"Up", "\x1b[A", std::string("\0H", 2)},
                                           TypedKey{"CtrlRight", "\x1b[1;5C", std::string("\0t", 2)},
                                           TypedKey{"Letter", "y", "y"}, TypedKey{"EAcute", "\xc3\xa9", "\x82"},
                                           TypedKey{"Enter", "\r", "\r"}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(ConsoleTerminalTest, LoneEscWaitsForItsSequenceThenIsTheEscKey) {
  EXPECT_EQ(KeysAfterTyping("\x1b"), "") << "ESC may still start a sequence";
  // Short of the ESC wait, so the bytes typed next still join the held ESC; the 1000 further down
  // is past it.
  fakeNow += 10;
  EXPECT_EQ(KeysAfterTyping("[B"), std::string("\0P", 2)) << "the rest came in time: Down";
  EXPECT_EQ(KeysAfterTyping("\x1b"), "");
  fakeNow += 1000;
  // The Esc waited its time before x was typed: two keys, not Alt-X.
  EXPECT_EQ(KeysAfterTyping("x"), "\x1bx");
}

TEST_F(ConsoleTerminalTest, NoKeyMeansNoneWaitingAndNoWait) {
  EXPECT_FALSE(console_->KeyPressed());
  EXPECT_EQ(console_->ReadKey(), 0);
}

TEST_F(ConsoleTerminalTest, SuspendHandsBackANormalTerminalAndResumeRedrawsAll) {
  DrawSample(*console_);
  console_->Present();
  Drawn();
  console_->Suspend();
  // Feeds the emulator the switch back to the normal screen, without which the cell check below
  // would still see the console's.
  Drawn();
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_TRUE(SameModes(now, original_));
  // The sample put a box corner in this cell of the alternate screen; the normal one was never
  // written, so it reads 0.
  EXPECT_EQ(CellAt(0, 0).chars[0], 0u) << "the normal screen is back";

  console_->Resume();
  // Resume redraws by itself: no Present comes between it and the check of the cells.
  Drawn();
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(now.c_lflag & (ECHO | ICANON), 0u);
  ExpectTerminalShowsTheCells();
}

TEST_F(ConsoleTerminalTest, EndingPutsTheTerminalBackAsItWas) {
  DrawSample(*console_);
  console_->Present();
  Drawn();
  console_.reset();
  Drawn();
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_TRUE(SameModes(now, original_));
  EXPECT_EQ(CellAt(0, 0).chars[0], 0u) << "the alternate screen was left";
}

TEST_F(ConsoleTerminalTest, RestoreFunctionPutsTheTerminalBackOnceAndStopsDrawing) {
  console_->Present();
  Drawn();
  RestoreLocalTerminal();
  const std::string leaving = Drawn();
  EXPECT_NE(leaving.find("\x1b[?1049l"), std::string::npos);
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_TRUE(SameModes(now, original_));
  // Writing, presenting and ending the console afterwards must each leave the terminal alone, or
  // the user's shell screen would be drawn over or restored twice.
  console_->Write("after");
  console_->Present();
  console_.reset();
  EXPECT_EQ(Drawn(), "") << "nothing more reached the restored terminal";
}

TEST_F(ConsoleTerminalTest, MessagesTheDoorEndsWithAreWrittenAfterTheScreenIsGivenBack) {
  console_->SetMessagesToStandardError(true);
  console_->Write(" \xfe No BBS system detected, halting !\r\n");
  console_->Present();
  Drawn();
  EXPECT_EQ(CellAt(1, 0).chars[0], 0x25A0u) << "shown on the screen meanwhile";
  EXPECT_EQ(MessagesWritten(), "");
  console_.reset();
  // The text comes out as UTF-8 with plain line feeds: code 0xFE has become U+25A0 and the
  // carriage return is gone.
  EXPECT_EQ(MessagesWritten(), " \u25A0 No BBS system detected, halting !\n");
}

TEST_F(ConsoleTerminalTest, MessagesBeforeTheDoorsOutputTookOverAreForgotten) {
  console_->SetMessagesToStandardError(true);
  console_->Write("Starting\r\n");
  // Switching off drops what was gathered so far and stops gathering, so neither line is written
  // at the end.
  console_->SetMessagesToStandardError(false);
  console_->Write("the door's own screen\r\n");
  console_.reset();
  EXPECT_EQ(MessagesWritten(), "");
}

// A sysop terminal that stops reading (a frozen remote session) must not hold
// the door: drawing gives up after a short wait, and once the terminal reads
// again the next drawing brings all of it back.
TEST(ConsoleTerminalStallTest, TerminalThatStopsReadingCostsAShortWaitThenIsRedrawnWhole) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // A second opening of the slave has its own flags: drawing here fails rather than blocks when
  // the pty is full, while `slave` itself stays blocking for the sync marks.
  const int output = open(ptsname(master), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(output, 0);
  PcConsole console(TtyTerminal::Open(slave, output, true, "xterm", -1), coarse_clock::Now);
  // Whole screens of three-byte glyphs, far more than the pty holds unread.
  for (int round = 0; round < 16; ++round) {
    console.GotoXY(1, 1);
    // The foreground runs through 0 to 6 while the background stays 1.
    console.SetTextAttr(static_cast<std::uint8_t>(0x10 + round % 7));
    // Alternating the two glyphs changes each of these cells in every round, so a redraw of
    // changes only still sends them: 1920 cells of three bytes, 5760 bytes a round. Filling 24
    // rows of 25 avoids scrolling.
    console.Write(std::string(80 * 24, static_cast<char>(round % 2 ? 0xC9 : 0xBB)));
    console.Present();
  }
  // Started only now, because until here the master has to stay unread for the terminal to stall.
  MasterReader reader(master);
  std::string drawn = reader.TakeUntilSync(slave);  // the backlog, drained
  console.GotoXY(3, 3);
  console.SetTextAttr(0x4E);
  console.Write("back");
  console.Present();
  // Both parts go to one emulator, as a real terminal would see them: the drawing that was cut
  // short, then the one that must repair it.
  drawn += reader.TakeUntilSync(slave);

  VTerm* vterm = vterm_new(Screen::kRows, Screen::kColumns);
  vterm_set_utf8(vterm, 1);
  VTermScreen* screen = vterm_obtain_screen(vterm);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vterm, drawn.data(), drawn.size());
  int wrong = 0;
  for (int row = 0; row < Screen::kRows; ++row)
    for (int column = 0; column < Screen::kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      const Cell& want = console.screen().at(column, row);
      // The screen holds just the two box corners and ASCII text, so no fuller table is needed.
      const std::uint32_t glyph = want.ch == 0xC9 ? 0x2554 : want.ch == 0xBB ? 0x2557 : want.ch;
      if (cell.chars[0] != glyph || cell.bg.indexed.idx != TerminalColour((want.attr >> 4) & 7)) {
        ++wrong;
        ADD_FAILURE() << column << "," << row << " has " << cell.chars[0] << " bg " << int(cell.bg.indexed.idx);
      }
    }
  EXPECT_EQ(wrong, 0);
  // 0x18 is CAN, which makes a terminal abandon an escape sequence cut off halfway. Without it the
  // first bytes of the new drawing could be taken as the rest of the old sequence.
  EXPECT_NE(drawn.find('\x18'), std::string::npos) << "the cut drawing was never started again";
  vterm_free(vterm);
  close(slave);
  close(master);
}

}  // namespace
