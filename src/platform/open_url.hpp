// Opening a web page in the user's default browser, without tying the browser to this process.
#pragma once

#include <string>

#include "core/error.hpp"

namespace zelk::platform {

// Starts the desktop's URL opener for `url` and returns at once. Only http:// and https://
// URLs are handed on (any other scheme, and the empty URL, do nothing and succeed), because
// the opener would otherwise run whatever handler a "file:" or custom scheme is bound to.
// The opener runs in a session of its own with its standard streams on /dev/null, so it
// neither writes over a full-screen program nor dies with it, and it is never waited for
// and never left as a zombie. Fails only when the opener cannot be found or started.
Result<> OpenURLDetached(const std::string& url);

}  // namespace zelk::platform
