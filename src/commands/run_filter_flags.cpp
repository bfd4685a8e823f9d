/*
 * Binds the three options to the caller's strings; an option left out keeps its string empty,
 * which filters nothing.
 */
#include "commands/run_filter_flags.hpp"

namespace zelk::commands {

void AddRunFilterFlags(CLI::App& app, RunFilterFlags& flags) {
  app.add_option("--status", flags.Status, "Filter by status (success,failure,running,cancelled)");
  app.add_option("--providers", flags.Providers, "Filter by provider");
  app.add_option("--repo", flags.Repo, "Filter by repository name");
}

}  // namespace zelk::commands
