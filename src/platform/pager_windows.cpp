#include "platform/pager.hpp"

namespace zelk::platform {

bool PagerOnPath(const std::string&) { return false; }

// The console has no pager of its own and a pipe into one is not set up here yet: reports
// are printed directly, which is what a pager that cannot be started means everywhere.
Result<std::unique_ptr<Pager>> Pager::Start(const std::vector<std::string>& command) {
  return Fail("starting " + (command.empty() ? std::string("a pager") : command.front()) +
              ": not supported on this platform");
}

}  // namespace zelk::platform
