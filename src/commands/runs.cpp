#include "commands/runs.hpp"

#include <cstdint>
#include <memory>

#include "commands/new_client.hpp"
#include "commands/run_filter_flags.hpp"
#include "views/listings.hpp"
#include "views/runs_table.hpp"

namespace zelk::commands {
namespace {

struct RunsFlags {
  std::int64_t Period = 0;
  RunFilterFlags Filter;
};

}  // namespace

std::vector<domain::PipelineRun> filterRuns(const std::vector<domain::PipelineRun>& runs,
                                            const std::string& status, const std::string& provider,
                                            const std::string& repo) {
  std::vector<domain::PipelineRun> kept;
  for (const domain::PipelineRun& run : runs) {
    if ((status.empty() || run.Status == status) &&
        (provider.empty() || run.Provider == provider) &&
        (repo.empty() || run.Repository.find(repo) != std::string::npos)) {
      kept.push_back(run);
    }
  }
  return kept;
}

Command NewRunsCmd() {
  Command runs = NewCommand("runs", "List recent pipeline runs");
  auto flags = std::make_shared<RunsFlags>();
  runs.App->add_option("--period", flags->Period, "Number of days to look back");
  AddRunFilterFlags(*runs.App, flags->Filter);
  runs.Run = [flags](IO& io, const Args&) -> Result<> {
    auto client = newClient();
    if (!client) return Fail(client.error());
    auto list = client->ListRuns(flags->Period);
    if (!list) return Fail(list.error());
    const RunFilterFlags& filter = flags->Filter;
    if (!filter.Status.empty() || !filter.Providers.empty() || !filter.Repo.empty()) {
      *list = filterRuns(*list, filter.Status, filter.Providers, filter.Repo);
    }
    io.Out << views::RenderSummary(*list) << "\n\n" << views::RenderRunsTable(*list, 0) << "\n";
    return {};
  };
  return runs;
}

Command NewRunCmd() {
  Command run = NewCommand("run <id>", "Show details for a specific pipeline run");
  run.CheckArgs = ExactArgs(1);
  run.Run = [](IO& io, const Args& args) -> Result<> {
    auto client = newClient();
    if (!client) return Fail(client.error());
    auto detail = client->GetRun(args.front());
    if (!detail) return Fail(detail.error());
    io.Out << views::RenderRunDetail(*detail) << "\n";
    return {};
  };
  return run;
}

Command NewConnectionsCmd() {
  Command connections = NewCommand("connections", "List connected CI/CD providers");
  connections.Run = [](IO& io, const Args&) -> Result<> {
    auto client = newClient();
    if (!client) return Fail(client.error());
    auto list = client->ListConnections();
    if (!list) return Fail(list.error());
    io.Out << views::RenderConnections(*list);
    return {};
  };
  return connections;
}

Command NewReposCmd() {
  Command repos = NewCommand("repos", "List repositories");
  repos.Run = [](IO& io, const Args&) -> Result<> {
    auto client = newClient();
    if (!client) return Fail(client.error());
    auto list = client->ListRepos();
    if (!list) return Fail(list.error());
    io.Out << views::RenderRepositories(*list);
    return {};
  };
  return repos;
}

}  // namespace zelk::commands
