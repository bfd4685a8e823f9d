// Opening a web page in the user's default browser, without tying the browser to this process.
#pragma once

#include <string>

#include "core/error.hpp"

namespace zelk::platform {

// Starts the desktop's URL opener for `url` detached (see StartDetached) and returns at once.
// Only http:// and https:// URLs are handed on (any other scheme, and the empty URL, do nothing
// and succeed), because the opener would otherwise run whatever handler a "file:" or custom
// scheme is bound to. Fails only when the opener cannot be found or started.
Result<> OpenURLDetached(const std::string& url);

}  // namespace zelk::platform
