/*
 * Checks the URL's scheme, then starts the platform's opener command detached.
 */
#include "platform/open_url.hpp"

#include <string_view>

#include "platform/opener.hpp"
#include "platform/process.hpp"

namespace zelk::platform {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool isWebURL(std::string_view url) {
  return startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://");
}

}  // namespace

Result<> OpenURLDetached(const std::string& url) {
  if (!isWebURL(url)) return {};
  return StartDetached(OpenerCommand(url));
}

}  // namespace zelk::platform
