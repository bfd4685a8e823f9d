// Error answers into the one error line the user reads. The input is a status byte (status
// 400 plus its value), the Retry-After header's value up to the first line feed, then the
// body; whatever they hold, the error's text is one line of valid UTF-8 that cannot steer
// the terminal.
#include <cstdint>
#include <string_view>

#include "api/errors.hpp"
#include "checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk::fuzz;
  if (size == 0) return 0;
  const int status = 400 + data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t headerEnd = rest.find('\n');
  zelk::api::Headers headers;
  if (headerEnd != std::string_view::npos) {
    headers.emplace("retry-after", std::string(rest.substr(0, headerEnd)));
    rest.remove_prefix(headerEnd + 1);
  }
  const zelk::Error error = zelk::api::parseError(status, headers, rest);
  Require(IsValidUTF8(error.Text()), "an error answer's text is valid UTF-8");
  Require(IsOneLine(error.Text()), "an error answer's text is one line without controls");
  return 0;
}
