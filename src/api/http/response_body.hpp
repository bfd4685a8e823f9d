// The body of one response in one buffer, followed by padding that the JSON parser may read
// past the end, so a body of hundreds of megabytes is parsed where it arrived, never copied.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelk::api {

class ResponseBody {
 public:
  // Bytes after the body that are always allocated and readable; at least what the JSON
  // parser reads beyond the end of its input.
  static constexpr std::size_t Padding = 64;

  ResponseBody() = default;
  explicit ResponseBody(std::string_view text);
  ~ResponseBody();
  ResponseBody(ResponseBody&& other) noexcept;
  ResponseBody& operator=(ResponseBody&& other) noexcept;
  ResponseBody(const ResponseBody&) = delete;
  ResponseBody& operator=(const ResponseBody&) = delete;

  std::string_view View() const { return {data_ == nullptr ? "" : data_, size_}; }
  const char* data() const { return data_ == nullptr ? "" : data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Bytes readable from data(): size() plus the padding, when anything was allocated.
  std::size_t readable() const { return data_ == nullptr ? 0 : capacity_ + Padding; }

  // Room for `bytes` of body in total without another allocation; false when memory is short.
  bool Reserve(std::size_t bytes);
  // Appends, growing the buffer geometrically; false when memory is short.
  bool Append(std::string_view bytes);

 private:
  // Body bytes whose pages are asked for at a time, ahead of the bytes that will fill them.
  static constexpr std::size_t kPrefaultBytes = std::size_t{4} << 20;

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;    // body bytes that fit, padding not counted
  std::size_t prefaulted_ = 0;  // body bytes up to which the pages were asked for
};

}  // namespace zelk::api
