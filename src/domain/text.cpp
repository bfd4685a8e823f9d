#include "domain/text.hpp"

#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace zelk::domain {

Text::Text(std::string_view text) {
  if (text.empty()) return;
  // Response bodies are bounded far below this; only a caller's own huge string reaches it.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("a text field is limited to 4 GiB");
  }
  char* copy = new char[text.size()];
  std::memcpy(copy, text.data(), text.size());
  data_ = copy;
  size_ = static_cast<std::uint32_t>(text.size());
  owned_ = true;
}

Text Text::Borrow(std::string_view text) noexcept {
  Text borrowed;
  if (text.empty()) return borrowed;
  borrowed.data_ = text.data();
  borrowed.size_ = static_cast<std::uint32_t>(text.size());
  return borrowed;
}

Text::Text(const Text& other) {
  if (other.owned_) {
    *this = Text(other.View());
  } else {
    data_ = other.data_;
    size_ = other.size_;
  }
}

Text::Text(Text&& other) noexcept
    : data_(std::exchange(other.data_, "")),
      size_(std::exchange(other.size_, 0)),
      owned_(std::exchange(other.owned_, false)) {}

Text& Text::operator=(const Text& other) {
  if (this != &other) *this = Text(other);
  return *this;
}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, "");
    size_ = std::exchange(other.size_, 0);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

Text::~Text() { release(); }

void Text::release() noexcept {
  if (owned_) delete[] data_;
  data_ = "";
  size_ = 0;
  owned_ = false;
}

std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.View(); }

}  // namespace zelk::domain
