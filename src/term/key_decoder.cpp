/*
 * Turns the terminal's byte stream into key and paste messages with a state machine that takes one
 * byte at a time. Feed passes each byte to the handler of the current state, which emits a
 * message, collects the byte or moves to another state. State and collected bytes outlive the
 * call, so a sequence may be split between reads. A lone ESC looks like the start of a sequence;
 * Waiting tells the caller that something is half read, and Expire settles it when nothing more
 * comes. CSI parameters, UTF-8 characters and pasted text share one buffer, so each must start
 * with it empty or overwrite it.
 */
#include "term/key_decoder.hpp"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "core/text.hpp"

namespace zelk::term {
namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr std::string_view kPasteEnd = "\x1b[201~";

std::string controlName(unsigned char byte) {
  switch (byte) {
    case 0x00:
      return "ctrl+@";
    case 0x09:
      return "tab";
    case 0x0d:
      return "enter";
    case 0x1c:
      return "ctrl+\\";
    case 0x1d:
      return "ctrl+]";
    case 0x1e:
      return "ctrl+^";
    case 0x1f:
      return "ctrl+_";
    case 0x7f:
      return "backspace";
    default:
      // Control bytes count from 1 for the letter a: 0x03 gives 'a' + 3 - 1, which is "ctrl+c".
      // ESC does not get here, because both callers test for it first.
      return std::string("ctrl+") + static_cast<char>('a' + byte - 1);
  }
}

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }
bool isPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7f; }

// Continuation bytes that follow a UTF-8 lead byte, or 0 when `byte` cannot start a
// character of more than one byte.
int utf8Continuations(unsigned char byte) {
  const auto length = static_cast<int>(Utf8SequenceLength(byte));
  return length > 1 ? length - 1 : 0;
}

// xterm's modifier parameter: 1 + shift(1) + alt(2) + ctrl(4).
std::string modifierPrefix(int parameter) {
  // An absent parameter arrives as 0 and means the same as 1, no modifier. For 6 the bits are 5,
  // or 4 + 1, giving "ctrl+shift+". A bit worth 8 adds no name.
  if (parameter < 2) return "";
  const int bits = parameter - 1;
  std::string prefix;
  if (bits & 4) prefix += "ctrl+";
  if (bits & 2) prefix += "alt+";
  if (bits & 1) prefix += "shift+";
  return prefix;
}

// Shared by CSI and SS3 sequences, so "ESC [ A" and "ESC O A" both give "up".
std::optional<std::string> letterKey(char final) {
  switch (final) {
    case 'A':
      return "up";
    case 'B':
      return "down";
    case 'C':
      return "right";
    case 'D':
      return "left";
    case 'H':
      return "home";
    case 'F':
      return "end";
    case 'P':
      return "f1";
    case 'Q':
      return "f2";
    case 'R':
      return "f3";
    case 'S':
      return "f4";
    default:
      return std::nullopt;
  }
}

std::optional<std::string> tildeKey(int code) {
  switch (code) {
    case 1:
    case 7:
      return "home";
    case 2:
      return "insert";
    case 3:
      return "delete";
    case 4:
    case 8:
      return "end";
    case 5:
      return "pgup";
    case 6:
      return "pgdown";
    case 11:
      return "f1";
    case 12:
      return "f2";
    case 13:
      return "f3";
    case 14:
      return "f4";
    case 15:
      return "f5";
    case 17:
      return "f6";
    case 18:
      return "f7";
    case 19:
      return "f8";
    case 20:
      return "f9";
    case 21:
      return "f10";
    case 23:
      return "f11";
    case 24:
      return "f12";
    default:
      return std::nullopt;
  }
}

// The numeric parameters of a CSI sequence ("1;5" → {1, 5}); empty ones are 0. Nothing when
// the parameters are private (mouse reports and the like start with '<', '=', '>' or '?').
std::optional<std::array<int, 2>> csiParameters(std::string_view text) {
  std::array<int, 2> values{0, 0};
  if (!text.empty() && text.front() >= '<' && text.front() <= '?') return std::nullopt;
  // Reads at most two fields and ignores later ones: "3" gives {3, 0} and ";5" gives {0, 5}. A
  // field that is not wholly a number, or overflows an int, rejects the sequence.
  for (std::size_t index = 0; index < values.size() && !text.empty(); ++index) {
    const std::size_t end = text.find(';');
    const std::string_view field = text.substr(0, end);
    if (!field.empty()) {
      const auto [rest, ec] =
          std::from_chars(field.data(), field.data() + field.size(), values[index]);
      if (ec != std::errc() || rest != field.data() + field.size()) return std::nullopt;
    }
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return values;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<Msg>& out) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::Ground:
        ground(byte, out);
        break;
      case State::Escape:
        escape(byte, out);
        break;
      case State::Csi:
        csi(byte, out);
        break;
      case State::Ss3:
        ss3(byte, out);
        break;
      case State::Utf8:
        utf8(byte, out);
        break;
      case State::Paste:
        paste(byte, out);
        break;
    }
  }
}

// A paste does not count as waiting: its text may pause for any time until the end marker comes.
bool KeyDecoder::Waiting() const { return state_ != State::Ground && state_ != State::Paste; }

void KeyDecoder::Expire(std::vector<Msg>& out) {
  switch (state_) {
    case State::Escape:
      out.emplace_back(KeyMsg{"esc"});
      break;
    case State::Csi:
      // With nothing after the bracket, the bytes were Alt with that key. Once parameters have
      // arrived it was a real sequence, and its remains are dropped without a message.
      if (pending_.empty()) out.emplace_back(KeyMsg{"alt+["});
      break;
    case State::Ss3:
      out.emplace_back(KeyMsg{"alt+O"});
      break;
    case State::Ground:
    case State::Utf8:
    case State::Paste:
      break;
  }
  // An open paste keeps its state and the text gathered so far; every other state starts over.
  if (state_ != State::Paste) {
    state_ = State::Ground;
    pending_.clear();
  }
}

void KeyDecoder::ground(unsigned char byte, std::vector<Msg>& out) {
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (isControl(byte)) {
    out.emplace_back(KeyMsg{controlName(byte)});
  } else if (isPrintableAscii(byte)) {
    out.emplace_back(KeyMsg{std::string(1, static_cast<char>(byte))});
  } else if (utf8Continuations(byte) > 0) {
    startUtf8(byte, false);
  }
  // Any other byte cannot start a character and is dropped.
}

void KeyDecoder::escape(unsigned char byte, std::vector<Msg>& out) {
  // Ground is the default outcome; the branches that expect more bytes set their own state after
  // this.
  state_ = State::Ground;
  if (byte == '[') {
    state_ = State::Csi;
    pending_.clear();
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (byte == kEsc) {
    // The first ESC had nothing after it; the second may start a sequence.
    out.emplace_back(KeyMsg{"esc"});
    state_ = State::Escape;
  } else if (isControl(byte)) {
    out.emplace_back(KeyMsg{"alt+" + controlName(byte)});
  } else if (isPrintableAscii(byte)) {
    out.emplace_back(KeyMsg{std::string("alt+") + static_cast<char>(byte)});
  } else if (utf8Continuations(byte) > 0) {
    startUtf8(byte, true);
  }
}

void KeyDecoder::csi(unsigned char byte, std::vector<Msg>& out) {
  if (byte >= 0x20 && byte <= 0x3f) {
    pending_.push_back(static_cast<char>(byte));
  } else if (byte >= 0x40 && byte <= 0x7e) {
    // Set before finishCsi, which may switch to Paste; setting it afterwards would cancel the
    // paste just begun.
    state_ = State::Ground;
    finishCsi(static_cast<char>(byte), out);
    // Cleared only after finishCsi has read the parameters, and before the first pasted byte is
    // collected.
    pending_.clear();
  } else {
    // Not part of any sequence: the broken sequence is dropped, the byte read afresh.
    state_ = State::Ground;
    pending_.clear();
    ground(byte, out);
  }
}

void KeyDecoder::finishCsi(char final, std::vector<Msg>& out) {
  const auto parameters = csiParameters(pending_);
  if (!parameters) return;
  const auto [first, modifier] = *parameters;
  if (final == '~' && first == 200) {
    state_ = State::Paste;
    return;
  }
  // Tested ahead of the modifier check, so shift+tab is reported whatever numeric parameters come
  // with it.
  if (final == 'Z') {
    out.emplace_back(KeyMsg{"shift+tab"});
    return;
  }
  // Keys carry at most one parameter before the modifier, and modifiers stop at 16; anything
  // else with the same final byte is a report (such as a cursor position), not a key.
  if (modifier > 16 || (final != '~' && first > 1)) return;
  // "ESC [ 1 ; 5 A" has parameters {1, 5} and becomes "ctrl+up"; "ESC [ 3 ~" has {3, 0} and
  // becomes "delete". Unknown codes give no message.
  const auto name = final == '~' ? tildeKey(first) : letterKey(final);
  if (name) out.emplace_back(KeyMsg{modifierPrefix(modifier) + *name});
}

void KeyDecoder::ss3(unsigned char byte, std::vector<Msg>& out) {
  state_ = State::Ground;
  if (byte == 'M') {
    out.emplace_back(KeyMsg{"enter"});  // the keypad's enter key
  } else if (byte >= 0x40 && byte <= 0x7e) {
    if (const auto name = letterKey(static_cast<char>(byte))) out.emplace_back(KeyMsg{*name});
  } else {
    // The byte cannot end an SS3 sequence, so it is read as fresh input; an ESC here starts a new
    // sequence.
    ground(byte, out);
  }
}

void KeyDecoder::startUtf8(unsigned char lead, bool alt) {
  state_ = State::Utf8;
  // Assigning overwrites whatever the buffer held, leaving only the lead byte. utf8 relies on
  // that: a size of 1 tells it that the second byte is next.
  pending_.assign(1, static_cast<char>(lead));
  utf8Missing_ = utf8Continuations(lead);
  alt_ = alt;
}

void KeyDecoder::utf8(unsigned char byte, std::vector<Msg>& out) {
  // The second byte is checked against the lead, since some leads allow only part of the
  // continuation range: after 0xE0 it must be at least 0xA0. Later bytes need only be
  // continuations.
  const bool valid = pending_.size() == 1
                         ? Utf8SecondByteFits(static_cast<unsigned char>(pending_.front()), byte)
                         : IsUtf8Continuation(byte);
  if (!valid) {
    state_ = State::Ground;
    pending_.clear();
    // The unfinished character is dropped but not the byte that broke it, which may be a key or an
    // ESC of its own.
    ground(byte, out);
    return;
  }
  pending_.push_back(static_cast<char>(byte));
  if (--utf8Missing_ > 0) return;
  // The exchange hands over the whole character and empties the buffer in one step.
  out.emplace_back(KeyMsg{(alt_ ? "alt+" : "") + std::exchange(pending_, {})});
  state_ = State::Ground;
}

void KeyDecoder::paste(unsigned char byte, std::vector<Msg>& out) {
  pending_.push_back(static_cast<char>(byte));
  // The end marker is looked for in the collected text, not in the incoming bytes, so it is found
  // even when split between two reads. Until then, escape sequences and line breaks are kept as
  // plain text.
  if (!pending_.ends_with(kPasteEnd)) return;
  // The marker was collected with the text, so its six bytes are cut off again; an empty paste
  // still sends a message with empty text.
  pending_.resize(pending_.size() - kPasteEnd.size());
  out.emplace_back(PasteMsg{std::exchange(pending_, {})});
  state_ = State::Ground;
}

}  // namespace zelk::term
