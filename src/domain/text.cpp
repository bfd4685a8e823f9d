/*
 * Holds the parts of a text that allocate, copy or free bytes. Copying an owned text duplicates
 * its bytes, while copying a borrowed one shares the pointer and so the same lifetime limit.
 */
#include "domain/text.hpp"

#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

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

Text::Text(const Text& other) {
  if (other.owned_) {
    *this = Text(other.View());
  } else {
    data_ = other.data_;
    size_ = other.size_;
  }
}

Text& Text::operator=(const Text& other) {
  // The copy is built first and then moved in, so a failed allocation leaves this text unchanged.
  if (this != &other) *this = Text(other);
  return *this;
}

void Text::freeOwned() noexcept {
  delete[] data_;
  data_ = "";
  size_ = 0;
  owned_ = false;
}

std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.View(); }

}  // namespace zelk::domain
