#include <fmt/format.h>

#include "platform/opener.hpp"

namespace zelk::platform {
namespace {

// rundll32 hands the rest of its command line to the handler as it is, unparsed, so the URL
// must be one word that needs no quotes: blanks, quotes, controls and non-ASCII bytes are
// percent-encoded, as a browser would send them anyway.
std::string asOneWord(const std::string& url) {
  std::string word;
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '"') {
      word += fmt::format("%{:02X}", byte);
    } else {
      word.push_back(c);
    }
  }
  return word;
}

}  // namespace

// The URL handler of the shell itself, present on every Windows: it opens the page in the
// user's default browser.
std::vector<std::string> OpenerCommand(const std::string& url) {
  return {"rundll32", "url.dll,FileProtocolHandler", asOneWord(url)};
}

}  // namespace zelk::platform
