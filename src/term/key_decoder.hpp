// Turns the bytes a terminal sends for key presses and pastes into messages. It is fed bytes as
// they arrive, in pieces of any size, and holds a started escape sequence until further bytes
// or a time-out decide what it was (a lone ESC and the start of an arrow key look alike).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "term/message.hpp"

namespace zelk::term {

class KeyDecoder {
 public:
  // How long a started sequence waits for its next byte. Terminals send a whole sequence at
  // once, so a pause this long means the user pressed ESC alone.
  static constexpr std::chrono::milliseconds kEscapeTimeout{50};

  // Decodes `bytes`, appending a KeyMsg per key and a PasteMsg per completed paste to `out`.
  void Feed(std::string_view bytes, std::vector<Msg>& out);

  // Whether a started sequence waits for more bytes; the caller calls Expire once
  // kEscapeTimeout passes without input. A paste in progress does not wait on a time-out.
  bool Waiting() const;

  // Decides the waiting sequence as it stands: ESC alone is "esc", ESC and "[" or "O" is that
  // character with alt, anything longer that never finished is dropped.
  void Expire(std::vector<Msg>& out);

 private:
  enum class State { Ground, Escape, Csi, Ss3, Utf8, Paste };

  void ground(unsigned char byte, std::vector<Msg>& out);
  void escape(unsigned char byte, std::vector<Msg>& out);
  void csi(unsigned char byte, std::vector<Msg>& out);
  void ss3(unsigned char byte, std::vector<Msg>& out);
  void utf8(unsigned char byte, std::vector<Msg>& out);
  void paste(unsigned char byte, std::vector<Msg>& out);
  void startUtf8(unsigned char lead, bool alt);
  void finishCsi(char final, std::vector<Msg>& out);

  State state_ = State::Ground;
  std::string pending_;  // bytes of the unfinished sequence, character or paste
  int utf8Missing_ = 0;  // continuation bytes still expected
  bool alt_ = false;     // the character being collected followed an ESC
};

}  // namespace zelk::term
