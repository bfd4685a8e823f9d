/*
 * Hands out a fixed text whose %variables% stay unexpanded for the reader.
 */
#include "platform/config_file_help.hpp"

namespace zelk::platform {

std::string_view ConfigFileInHelp() {
  return R"(%USERPROFILE%\.config\zelk\config.yaml, or under %XDG_CONFIG_HOME% when it is set)";
}

}  // namespace zelk::platform
