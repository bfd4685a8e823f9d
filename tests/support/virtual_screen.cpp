/*
 * Wraps a libvterm terminal so that bytes written to it become rows, cell attributes and modes
 * that can be read back. Text and cells are fetched from libvterm on request, while the two modes
 * are copied into State by a callback as they change. Answers to queries leave through the Reply
 * function during Write.
 */
#include "support/virtual_screen.hpp"

#include <vterm.h>

#include <utility>

namespace zelk::testing {

// libvterm keeps pointers to this object and to Callbacks, so it lives on the heap at a fixed
// address until vterm_free.
struct VirtualScreen::State {
  VTerm* Term = nullptr;
  VTermScreen* Screen = nullptr;
  VTermScreenCallbacks Callbacks{};
  std::function<void(std::string_view)> Reply;
  bool AltScreen = false;
  bool CursorVisible = true;
};

VirtualScreen::VirtualScreen(int rows, int cols) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.Term = vterm_new(rows, cols);
  vterm_set_utf8(s.Term, 1);
  vterm_output_set_callback(
      s.Term,
      [](const char* bytes, std::size_t length, void* user) {
        auto* state = static_cast<State*>(user);
        if (state->Reply) state->Reply(std::string_view(bytes, length));
      },
      &s);
  s.Screen = vterm_obtain_screen(s.Term);
  s.Callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
    auto* state = static_cast<State*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) state->AltScreen = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) state->CursorVisible = value->boolean != 0;
    return 1;
  };
  vterm_screen_set_callbacks(s.Screen, &s.Callbacks, &s);
  // Without this libvterm ignores a switch to the alternate screen, and AltScreen would stay
  // false.
  vterm_screen_enable_altscreen(s.Screen, 1);
  vterm_screen_reset(s.Screen, 1);
}

VirtualScreen::~VirtualScreen() { vterm_free(state_->Term); }

void VirtualScreen::Write(std::string_view bytes) {
  vterm_input_write(state_->Term, bytes.data(), bytes.size());
}

void VirtualScreen::Resize(int rows, int cols) { vterm_set_size(state_->Term, rows, cols); }

void VirtualScreen::OnReply(std::function<void(std::string_view)> reply) {
  state_->Reply = std::move(reply);
}

std::vector<std::string> VirtualScreen::Rows() const {
  int rows = 0;
  int cols = 0;
  vterm_get_size(state_->Term, &rows, &cols);
  std::vector<std::string> text;
  // Room for the fullest row: a code point takes up to 4 bytes in UTF-8, and a cell holds up to
  // VTERM_MAX_CHARS_PER_CELL of them.
  std::string buffer(static_cast<std::size_t>(cols) * 4 * VTERM_MAX_CHARS_PER_CELL, '\0');
  for (int row = 0; row < rows; ++row) {
    const VTermRect rect{.start_row = row, .end_row = row + 1, .start_col = 0, .end_col = cols};
    const std::size_t length =
        vterm_screen_get_text(state_->Screen, buffer.data(), buffer.size(), rect);
    std::string line = buffer.substr(0, length);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line goes;
    // "ab  " is cut from index 2.
    line.erase(line.find_last_not_of(' ') + 1);
    text.push_back(std::move(line));
  }
  return text;
}

bool VirtualScreen::AltScreen() const { return state_->AltScreen; }
bool VirtualScreen::CursorVisible() const { return state_->CursorVisible; }

bool VirtualScreen::Reversed(int row, int col) const {
  VTermScreenCell cell{};
  if (vterm_screen_get_cell(state_->Screen, VTermPos{.row = row, .col = col}, &cell) == 0) {
    return false;
  }
  return cell.attrs.reverse != 0;
}

}  // namespace zelk::testing
