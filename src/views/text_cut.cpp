#include "views/text_cut.hpp"

#include "core/text.hpp"

namespace zelk::views {

namespace {

// A UTF-8 character has at most three continuation bytes; backing off further would only
// eat into invalid text.
constexpr std::size_t kMaxContinuationBytes = 3;

}  // namespace

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t cut = maxBytes;
  for (std::size_t steps = 0; cut > 0 && steps < kMaxContinuationBytes &&
                              IsUtf8Continuation(static_cast<unsigned char>(text[cut]));
       ++steps) {
    --cut;
  }
  return text.substr(0, cut);
}

}  // namespace zelk::views
