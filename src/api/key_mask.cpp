#include "api/key_mask.hpp"

#include "core/text.hpp"

namespace zelk::api {
namespace {

constexpr std::string_view kMasked = "zk_\u2026";

bool isKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// An empty key is no key: it would match everywhere.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
  return !word.empty() && StartsWithIgnoringAsciiCase(text.substr(at), word);
}

// The length of the key at `at`: the key in use, or a prefix followed by key characters; 0
// when none starts there.
std::size_t keyLengthAt(std::string_view text, std::size_t at, std::string_view apiKey) {
  std::size_t end = at;
  if (startsWithIgnoringCase(text, at, apiKey)) {
    end += apiKey.size();
  } else if (startsWithIgnoringCase(text, at, kKeyPrefix) && at + kKeyPrefix.size() < text.size() &&
             isKeyCharacter(text[at + kKeyPrefix.size()])) {
    end += kKeyPrefix.size();
  } else {
    return 0;
  }
  while (end < text.size() && isKeyCharacter(text[end])) ++end;
  return end - at;
}

}  // namespace

std::string MaskKeys(std::string_view text, std::string_view apiKey) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t length = keyLengthAt(text, i, apiKey); length > 0) {
      out += kMasked;
      i += length;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace zelk::api
