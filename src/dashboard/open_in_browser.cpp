/*
 * Hands the URL to the platform layer and returns its result unchanged.
 */
#include "dashboard/open_in_browser.hpp"

#include "platform/open_url.hpp"

namespace zelk::dashboard {

Result<> openInBrowser(const std::string& url) { return platform::OpenURLDetached(url); }

}  // namespace zelk::dashboard
