/*
 * Runs a single GET on a temporary session, whose connections close when it returns.
 */
#include "api/http/http_get.hpp"

namespace zelk::api {

Result<HttpResponse> HttpGet(const std::string& url, const std::vector<std::string>& headerLines,
                             const TransferLimits& limits) {
  return HttpSession().Get(url, headerLines, limits);
}

}  // namespace zelk::api
