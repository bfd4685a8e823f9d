#include "commands/failure_recording_buffer.hpp"

#include <cerrno>
#include <cstring>

namespace zelk::commands {

// errno is cleared before each write so that the value read after a failure is that write's.
FailureRecordingBuffer::int_type FailureRecordingBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  errno = 0;
  const int_type written = inner_.sputc(traits_type::to_char_type(c));
  if (traits_type::eq_int_type(written, traits_type::eof())) noteFailure(errno);
  return written;
}

std::streamsize FailureRecordingBuffer::xsputn(const char* text, std::streamsize count) {
  errno = 0;
  const std::streamsize written = inner_.sputn(text, count);
  if (written < count) noteFailure(errno);
  return written;
}

int FailureRecordingBuffer::sync() {
  errno = 0;
  const int result = inner_.pubsync();
  if (result != 0) noteFailure(errno);
  return result;
}

void FailureRecordingBuffer::noteFailure(int error) {
  if (!reason_.empty()) return;
  // A stream buffer may fail without a system error (one that has no room left, say).
  reason_ = error != 0 ? std::strerror(error) : "the output stream refused the data";
}

}  // namespace zelk::commands
