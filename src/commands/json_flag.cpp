/*
 * Registers the --json switch and picks the text handling that suits the chosen output.
 */
#include "commands/json_flag.hpp"

namespace zelk::commands {

void AddJsonFlag(CLI::App& app, bool& json) {
  app.add_flag("--json", json, "Print the records as JSON instead of the report");
}

api::Texts TextsFor(bool json) { return json ? api::Texts::AsSent : api::Texts::Cleaned; }

}  // namespace zelk::commands
