// A text field of a record, read as a std::string_view. A run list of 100,000 runs holds a
// few million such texts, so a Text does not always own its bytes: the decoder lets it
// borrow them from the response body that the record keeps alive, and gives it a copy of
// its own only where it had to change the text (escapes, control characters). Every other
// way of making a Text (from a literal, a std::string, a copy of an owned Text) owns a copy,
// so a Text built outside the decoder is always safe to keep.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace zelk::domain {

class Text {
 public:
  Text() noexcept = default;
  // Copies of `text`, implicit so that a record's field is set like a std::string's.
  Text(std::string_view text);                                     // NOLINT
  Text(const char* text) : Text(std::string_view(text)) {}         // NOLINT
  Text(const std::string& text) : Text(std::string_view(text)) {}  // NOLINT
  // Points at `text` without copying it: whoever holds the Text keeps those bytes alive.
  static Text Borrow(std::string_view text) noexcept {
    Text borrowed;
    if (!text.empty()) {
      borrowed.data_ = text.data();
      borrowed.size_ = static_cast<std::uint32_t>(text.size());
    }
    return borrowed;
  }

  // Moving and destroying are inline: a decoded run list makes millions of Texts, nearly all
  // of them borrowed, for which each is a few plain stores.
  Text(const Text& other);
  Text(Text&& other) noexcept
      : data_(std::exchange(other.data_, "")),
        size_(std::exchange(other.size_, 0)),
        owned_(std::exchange(other.owned_, false)) {}
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, "");
      size_ = std::exchange(other.size_, 0);
      owned_ = std::exchange(other.owned_, false);
    }
    return *this;
  }
  ~Text() { release(); }

  operator std::string_view() const noexcept { return {data_, size_}; }  // NOLINT
  std::string_view View() const noexcept { return {data_, size_}; }
  std::string String() const { return std::string(data_, size_); }
  // A Text with the same characters that owns them, whatever this one does.
  Text Owned() const { return Text(View()); }
  bool Borrowed() const noexcept { return !owned_ && size_ != 0; }

  const char* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  const char* begin() const noexcept { return data_; }
  const char* end() const noexcept { return data_ + size_; }
  char operator[](std::size_t i) const noexcept { return data_[i]; }
  std::size_t find(std::string_view part, std::size_t from = 0) const noexcept {
    return View().find(part, from);
  }

  friend bool operator==(const Text& a, const Text& b) noexcept { return a.View() == b.View(); }
  friend bool operator==(const Text& a, std::string_view b) noexcept { return a.View() == b; }
  friend bool operator==(const Text& a, const char* b) noexcept { return a.View() == b; }
  friend bool operator==(const Text& a, const std::string& b) noexcept { return a.View() == b; }
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) noexcept {
    return a.View() <=> b.View();
  }
  friend std::strong_ordering operator<=>(const Text& a, std::string_view b) noexcept {
    return a.View() <=> b;
  }

 private:
  void release() noexcept {
    if (owned_) freeOwned();
  }
  void freeOwned() noexcept;

  const char* data_ = "";
  std::uint32_t size_ = 0;
  bool owned_ = false;
};

// Writes the characters, as for a std::string; test failures print texts this way.
std::ostream& operator<<(std::ostream& out, const Text& text);

}  // namespace zelk::domain
