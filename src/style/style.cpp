#include "style/style.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "style/background.hpp"
#include "style/cell_reader.hpp"
#include "style/width.hpp"

namespace zelk::style {

namespace {

constexpr std::string_view kReset = "\x1b[0m";

bool validColor(const std::optional<int>& color) {
  return color.has_value() && *color >= 0 && *color <= 255;
}

// The SGR parameter of a palette index: the 16 basic colours have short codes of their own,
// the rest use the 256-colour form.
std::string colorCode(int color, bool background) {
  int base = background ? 40 : 30;
  if (color < 8) return fmt::format("{}", base + color);
  if (color < 16) return fmt::format("{}", base + 60 + color - 8);
  return fmt::format("{};5;{}", background ? 48 : 38, color);
}

// The palette's bright white, which a light background swallows.
constexpr int kBrightWhite = 15;
constexpr std::string_view kDefaultForeground = "39";

std::string sgr(bool bold, bool underline, const std::optional<int>& foreground,
                const std::optional<int>& background, Background behind) {
  std::vector<std::string> codes;
  if (bold) codes.emplace_back("1");
  if (underline) codes.emplace_back("4");
  if (validColor(foreground)) {
    codes.push_back(*foreground == kBrightWhite && behind == Background::Light
                        ? std::string(kDefaultForeground)
                        : colorCode(*foreground, false));
  }
  if (validColor(background)) codes.push_back(colorCode(*background, true));
  if (codes.empty()) return {};
  return fmt::format("\x1b[{}m", fmt::join(codes, ";"));
}

// Wraps `line` with the opening sequence `open` and a reset. Resets inside the line (from
// text styled beforehand) are followed by `open` again, so the rest of the line keeps this
// style.
std::string applySGR(std::string_view line, std::string_view open) {
  if (open.empty() || line.empty()) return std::string(line);
  std::string out(open);
  CellReader reader(line);
  for (Cell cell; reader.Next(cell);) {
    out += cell.Bytes;
    if (IsSGRReset(cell)) out += open;
  }
  out += kReset;
  return out;
}

std::string expandTabs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t') {
      out += "    ";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos;
       nl = text.find('\n', start)) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Greedy word wrap of one source line into lines of at most `width` columns. Lines break after a
// blank where possible and inside a word only when the word alone is too wide. Blanks at a
// break are dropped. Colour that is open at a break is closed at the end of the line and
// reopened at the start of the next, so each line stands alone.
class LineWrapper {
 public:
  LineWrapper(int width, std::vector<std::string>& out) : width_(width), out_(out) {}

  void Wrap(std::string_view line) {
    CellReader reader(line);
    for (Cell cell; reader.Next(cell);) {
      if (cell.IsEscape) {
        addEscape(cell);
      } else if (cell.Bytes == " ") {
        addBlank();
      } else {
        addVisible(cell);
      }
    }
    finishLine(current_, active_);
  }

 private:
  void addEscape(const Cell& cell) {
    current_ += cell.Bytes;
    if (IsSGRReset(cell)) {
      active_.clear();
    } else if (IsSGR(cell)) {
      active_ += cell.Bytes;
    }
  }

  void addBlank() {
    if (skippingBlanks_) return;
    if (columns_ + 1 > width_) {
      breakLine();
      return;
    }
    current_ += ' ';
    columns_ += 1;
    breakAt_ = current_.size();
    columnsAtBreak_ = columns_;
    activeAtBreak_ = active_;
  }

  void addVisible(const Cell& cell) {
    skippingBlanks_ = false;
    while (columns_ > 0 && columns_ + cell.Columns > width_) {
      if (breakAt_ > 0) {
        moveTailToNextLine();
      } else {
        breakLine();
        skippingBlanks_ = false;
      }
    }
    current_ += cell.Bytes;
    columns_ += cell.Columns;
  }

  // The word after the last blank moves down; the line ends at that blank.
  void moveTailToNextLine() {
    std::string tail = current_.substr(breakAt_);
    finishLine(current_.substr(0, breakAt_), activeAtBreak_);
    current_ = activeAtBreak_ + tail;
    columns_ -= columnsAtBreak_;
    breakAt_ = 0;
  }

  void breakLine() {
    finishLine(current_, active_);
    current_ = active_;
    columns_ = 0;
    breakAt_ = 0;
    skippingBlanks_ = true;
  }

  void finishLine(std::string line, const std::string& openAtEnd) {
    if (!openAtEnd.empty()) line += kReset;
    out_.push_back(std::move(line));
  }

  int width_;
  std::vector<std::string>& out_;
  std::string current_;
  int columns_ = 0;
  std::string active_;  // SGR sequences in effect at the end of current_
  std::size_t breakAt_ = 0;
  int columnsAtBreak_ = 0;
  std::string activeAtBreak_;
  bool skippingBlanks_ = false;
};

std::string repeat(std::string_view piece, std::int64_t times) {
  std::string out;
  for (std::int64_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

std::vector<std::string> Style::layOut(std::string_view text) const {
  std::vector<std::string> lines;
  // A fixed width or a box makes the block rectangular; otherwise lines keep their lengths.
  std::int64_t contentWidth = 0;
  if (width_ > 0) {
    contentWidth = std::max(1, width_ - padLeft_ - padRight_);
    for (std::string_view line : splitLines(text)) {
      LineWrapper(static_cast<int>(contentWidth), lines).Wrap(line);
    }
  } else {
    for (std::string_view line : splitLines(text)) lines.emplace_back(line);
    if (border_) {
      for (const std::string& line : lines) {
        contentWidth = std::max(contentWidth, DisplayWidth(line));
      }
    }
  }
  std::string left(static_cast<std::size_t>(std::max(0, padLeft_)), ' ');
  std::string right(static_cast<std::size_t>(std::max(0, padRight_)), ' ');
  std::vector<std::string> block;
  for (std::string& line : lines) {
    std::string fill(
        static_cast<std::size_t>(std::max<std::int64_t>(0, contentWidth - DisplayWidth(line))),
        ' ');
    block.push_back(left + line + fill + right);
  }
  std::int64_t blockWidth = 0;
  for (const std::string& line : block) blockWidth = std::max(blockWidth, DisplayWidth(line));
  std::string blankLine(static_cast<std::size_t>(blockWidth), ' ');
  block.insert(block.begin(), static_cast<std::size_t>(std::max(0, padTop_)), blankLine);
  block.insert(block.end(), static_cast<std::size_t>(std::max(0, padBottom_)), blankLine);
  return block;
}

std::string Reversed(std::string_view line) { return applySGR(line, "\x1b[7m"); }

std::string Style::Render(std::string_view text, bool color) const {
  return Render(text, color, CurrentBackground());
}

std::string Style::Render(std::string_view text, bool color, style::Background behind) const {
  std::string expanded = expandTabs(text);
  bool hasLayout =
      width_ > 0 || border_ || padTop_ > 0 || padRight_ > 0 || padBottom_ > 0 || padLeft_ > 0;
  std::vector<std::string> block;
  if (hasLayout) {
    block = layOut(expanded);
  } else {
    for (std::string_view line : splitLines(expanded)) block.emplace_back(line);
  }

  std::string open =
      color ? sgr(bold_, underline_, foreground_, background_, behind) : std::string{};
  for (std::string& line : block) line = applySGR(line, open);

  if (border_) {
    std::string borderOpen =
        color ? sgr(false, false, borderForeground_, background_, behind) : std::string{};
    auto edge = [&](std::string_view piece) { return applySGR(piece, borderOpen); };
    std::int64_t blockWidth = 0;
    for (const std::string& line : block) blockWidth = std::max(blockWidth, DisplayWidth(line));
    std::string horizontal = repeat("═", blockWidth);
    for (std::string& line : block) line = edge("║") + line + edge("║");
    block.insert(block.begin(), edge("╔" + horizontal + "╗"));
    block.push_back(edge("╚" + horizontal + "╝"));
  }
  return JoinVertical(block);
}

}  // namespace zelk::style
