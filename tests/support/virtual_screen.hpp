// A terminal screen in memory (libvterm): bytes written to it are interpreted as a real
// terminal would, and tests read back the rows and the modes, with or without a program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::testing {

class VirtualScreen {
 public:
  VirtualScreen(int rows, int cols);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  // Bytes as a program writes them to its terminal.
  void Write(std::string_view bytes);
  void Resize(int rows, int cols);
  // Where the terminal's answers to queries (cursor position, device attributes) go.
  void OnReply(std::function<void(std::string_view)> reply);

  // The rows as text, trailing blanks removed.
  std::vector<std::string> Rows() const;
  bool AltScreen() const;
  bool CursorVisible() const;
  // Whether the cell at `row`, `col` (from 0) is drawn in reverse video.
  bool Reversed(int row, int col) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zelk::testing
