/*
 * Picks the opener at compile time and passes the URL unchanged.
 */
#include "platform/opener.hpp"

namespace zelk::platform {

std::vector<std::string> OpenerCommand(const std::string& url) {
#if defined(__APPLE__)
  return {"open", url};
#else
  return {"xdg-open", url};
#endif
}

}  // namespace zelk::platform
