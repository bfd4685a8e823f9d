// Opening a run's web page from the dashboard.
#pragma once

#include <string>

#include "core/error.hpp"

namespace zelk::dashboard {

// Starts the browser on `url` without waiting for it. Only http and https URLs are opened;
// an empty URL or any other scheme does nothing. The dashboard ignores the result: a page
// that does not open leaves the screen as it was.
Result<> openInBrowser(const std::string& url);

}  // namespace zelk::dashboard
