/*
 * Copies well-formed sequences through and writes one U+FFFD for each broken one, in a single
 * pass.
 */
#include "api/cleaning/utf8_repair.hpp"

#include <cstddef>

#include "core/text.hpp"

namespace zelk::api {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string ReplaceInvalidUTF8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 16);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(bytes[i]));
    const std::size_t fitting = Utf8FittingBytes(bytes, i);
    if (fitting == length) {
      out.append(bytes.substr(i, fitting));
    } else {
      out += kReplacement;
    }
    // Skips only the bytes judged to belong together, so a good character after a truncated
    // sequence is read afresh.
    i += fitting;
  }
  return out;
}

}  // namespace zelk::api
