#include "window/spawn_dashboard.hpp"

namespace zelk::window {

Result<> SpawnDashboard(const std::string& /*position*/, bool /*pin*/) {
  return Fail("window management requires macOS");
}

}  // namespace zelk::window
