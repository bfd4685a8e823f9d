#include <fmt/format.h>

#include <memory>

#include "commands/json_flag.hpp"
#include "commands/new_client.hpp"
#include "commands/runs.hpp"
#include "views/runs_table.hpp"

namespace zelk::commands {
namespace {

struct RunFlags {
  bool Json = false;
  bool ExitStatus = false;
};

// With --exit-status a run that ended badly fails the command, so that CI can stop on it;
// the detail has been printed by then, and this line says why the status is 1.
Result<> endStatus(const domain::PipelineRun& run) {
  if (run.Status != "failure" && run.Status != "cancelled") return {};
  return Fail(fmt::format("run {} ended with status {}", run.ID, run.Status));
}

}  // namespace

Command NewRunCmd() {
  Command run = NewCommand("run <id>", "Show details for a specific pipeline run");
  run.CheckArgs = ExactArgs(1);
  auto flags = std::make_shared<RunFlags>();
  AddJsonFlag(*run.App, flags->Json);
  run.App->add_flag("--exit-status", flags->ExitStatus,
                    "Exit with status 1 when the run ended in failure or was cancelled");
  run.Run = [flags](IO& io, const Args& args) -> Result<> {
    auto client = newClient();
    if (!client) return Fail(client.error());
    auto detail = client->GetRun(args.front());
    if (!detail) return Fail(detail.error());
    if (flags->Json) {
      PrintJson(io, *detail);
    } else {
      io.Out << views::RenderRunDetail(*detail) << "\n";
    }
    return flags->ExitStatus ? endStatus(*detail) : Result<>{};
  };
  return run;
}

}  // namespace zelk::commands
