#include "api/http/response_body.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/prefault.hpp"

namespace zelk::api {
ResponseBody::ResponseBody(std::string_view text) {
  if (!Append(text)) throw std::bad_alloc();
}

ResponseBody::~ResponseBody() { std::free(data_); }

ResponseBody::ResponseBody(ResponseBody&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      prefaulted_(std::exchange(other.prefaulted_, 0)) {}

ResponseBody& ResponseBody::operator=(ResponseBody&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    prefaulted_ = std::exchange(other.prefaulted_, 0);
  }
  return *this;
}

bool ResponseBody::Reserve(std::size_t bytes) {
  if (bytes <= capacity_ && data_ != nullptr) return true;
  // realloc of a large block moves its pages (mremap) instead of copying them.
  auto* grown = static_cast<char*>(std::realloc(data_, bytes + Padding));
  if (grown == nullptr) return false;
  if (grown != data_) prefaulted_ = size_;  // a moved block may have new pages past the body
  data_ = grown;
  capacity_ = bytes;
  // The parser reads the padding; zeroes keep what it reads defined.
  std::memset(data_ + size_, 0, Padding);
  return true;
}

bool ResponseBody::Append(std::string_view bytes) {
  if (bytes.size() > capacity_ - size_ || data_ == nullptr) {
    const std::size_t needed = size_ + bytes.size();
    if (!Reserve(std::max(needed, capacity_ * 2))) return false;
  }
  if (size_ + bytes.size() > prefaulted_) {
    // The pages ahead are asked for in one go: the bytes arriving after these will fill them.
    const std::size_t end = std::min(capacity_, size_ + bytes.size() + kPrefaultBytes);
    platform::PrefaultPages(data_ + prefaulted_, end - prefaulted_);
    prefaulted_ = end;
  }
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
  std::memset(data_ + size_, 0, Padding);
  return true;
}

}  // namespace zelk::api
