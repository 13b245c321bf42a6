// Console: the sysop's local text console as a PC's was: an 80x25 screen with
// a text attribute, a cursor and an output window, and a keyboard giving PC
// key codes (an extended key is NUL followed by its code). Cursor and window
// coordinates count from 1, the cursor relative to the window, as on a PC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pure/screen.h"

class Console {
 public:
  virtual ~Console() = default;

  virtual Screen& screen() = 0;
  virtual std::uint8_t TextAttr() const = 0;
  virtual void SetTextAttr(std::uint8_t attr) = 0;

  // Characters through the console's own handling: 07h bell, 08h backspace,
  // 0Ah line feed (scrolling the window at its bottom), 0Dh carriage return;
  // every other byte is shown as a glyph.
  virtual void Write(std::string_view bytes) = 0;
  // `count` copies of one byte, as Write takes them: a console that can fill
  // its cells at once need not be given the run itself.
  virtual void WriteRepeated(std::uint8_t byte, std::size_t count) {
    Write(std::string(count, static_cast<char>(byte)));
  }
  virtual int WhereX() const = 0;
  virtual int WhereY() const = 0;
  virtual void GotoXY(int column, int row) = 0;
  virtual void Window(int left, int top, int right, int bottom) = 0;
  virtual void ClrScr() = 0;
  virtual void ClrEol() = 0;
  virtual void InsLine() = 0;
  virtual void DelLine() = 0;

  // Neither waits: ReadKey with no key waiting returns 0, so a caller that
  // must wait loops on KeyPressed and gives its time slice away between.
  virtual bool KeyPressed() = 0;
  virtual std::uint8_t ReadKey() = 0;

  // Brings the sysop's terminal up to date with the cells (only what changed).
  virtual void Present() = 0;
  // True when no terminal shows the screen.
  virtual bool Headless() const = 0;
  // While true, a headless console also copies what is written to standard
  // error, so messages given before the door's output device is in place
  // reach the BBS's log or the sysop; a console on the sysop's terminal keeps
  // them and writes them there when it gives the terminal back at the end
  // (switching the copy off forgets them).
  virtual void SetMessagesToStandardError(bool on) = 0;
  // Hands the terminal to an external program and takes it back afterwards.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual void SpeakerOff() = 0;
  // The door's node, once the drop files have named it; why no viewer can
  // attach to it, or empty (see ConsoleTerminal).
  virtual std::string SetNodeNumber(int) { return {}; }
};
