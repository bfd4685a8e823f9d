/*
 * Hands out a fixed text; nothing is looked up or expanded.
 */
#include "platform/config_file_help.hpp"

namespace zelk::platform {

std::string_view ConfigFileInHelp() { return "~/.config/zelk/config.yaml"; }

}  // namespace zelk::platform
