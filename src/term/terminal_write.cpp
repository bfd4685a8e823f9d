/*
 * Hands the bytes to the platform's WriteAll and wraps its error in the terminal's own wording.
 */
#include "term/terminal_write.hpp"

#include "platform/stream_io.hpp"

namespace zelk::term {

Result<> WriteToTerminal(int fd, std::string_view bytes) {
  if (auto written = platform::WriteAll(fd, bytes); !written) {
    return Fail("writing to the terminal", written.error());
  }
  return {};
}

}  // namespace zelk::term
