#include "commands/dashboard.hpp"

#include <memory>
#include <string>
#include <utility>

#include "api/client.hpp"
#include "cli/background.hpp"
#include "commands/cli_names.hpp"
#include "commands/new_client.hpp"
#include "commands/run_filter_flags.hpp"
#include "config/config.hpp"
#include "core/clock.hpp"
#include "dashboard/keymap.hpp"
#include "dashboard/model.hpp"
#include "domain/run_filter.hpp"
#include "term/program.hpp"

namespace zelk::commands {

namespace {

std::string longDescription() {
  return "Real-time pipeline monitoring dashboard.\n\n" + dashboard::KeysHelp();
}

// Opening the dashboard in a terminal window of its own is a desktop feature of macOS, which
// this build refuses whatever --position and --pin say.
Result<> spawnDashboardWindow() { return Fail("window management requires macOS"); }

// Position and Pin are read only together with NewWindow, Notify and Filter only when the
// dashboard is drawn in this terminal.
struct DashboardFlags {
  bool NewWindow = false;
  std::string Position;
  bool Pin = false;
  bool Notify = false;
  RunFilterFlags Filter;
};

// Runs the dashboard until the user quits; the loop owns the terminal meanwhile.
Result<> runDashboard(const IO& io, api::Client client, Duration refreshInterval,
                      const DashboardFlags& flags) {
  // Nothing is drawn unless both ends are the user's terminal (checked here too, so that a
  // test driving the command through string streams never takes over a real terminal).
  if (!io.StdinIsTerminal) {
    return Fail("running dashboard", Error("standard input is not a terminal"));
  }
  if (!io.StdoutIsTerminal) {
    return Fail("running dashboard", Error("standard output is not a terminal"));
  }
  LearnBackground(io);
  dashboard::Model model =
      dashboard::New(std::make_shared<const api::Client>(std::move(client)), refreshInterval);
  model.filter = domain::Filter{.RepoPattern = flags.Filter.Repo,
                                .Status = flags.Filter.Status,
                                .Branch = flags.Filter.Branch,
                                .Provider = flags.Filter.Providers,
                                .Commit = flags.Filter.Commit};
  model.alertNewFailures = flags.Notify;
  term::App app{
      .Init = [&model] { return model.Init(); },
      .Update =
          [&model](const term::Msg& msg) {
            auto [next, cmd] = model.Update(msg, Now());
            model = std::move(next);
            return cmd;
          },
      .View = [&model, color = io.Color] { return model.View(Now(), color); },
  };
  if (auto ran = term::Run(std::move(app), term::Options{.AltScreen = true}); !ran) {
    return Fail("running dashboard", ran.error());
  }
  return {};
}

}  // namespace

Command NewDashboardCmd() {
  Command cmd =
      NewCommand(std::string(kDashboardUse), std::string(kDashboardShort), longDescription());
  auto flags = std::make_shared<DashboardFlags>();
  cmd.App->add_flag("--new-window", flags->NewWindow, "Open dashboard in a new terminal window");
  cmd.App->add_option("--position", flags->Position,
                      "Window position: top-right, top-left, bottom-right, bottom-left, center");
  cmd.App->add_flag("--pin", flags->Pin, "Keep window on top (macOS only)");
  AddRunFilterFlags(*cmd.App, flags->Filter);
  cmd.App->add_flag("--notify", flags->Notify,
                    "Ring the bell and send a desktop notification when runs newly fail");
  cmd.Run = [flags](IO& io, const Args&) -> Result<> {
    if (flags->NewWindow) return spawnDashboardWindow();
    if (auto commit = CheckCommit(flags->Filter); !commit) return Fail(commit.error());
    Result<config::Config> cfg = config::Load();
    if (!cfg) return Fail(cfg.error());
    Result<api::Client> client = clientFrom(*cfg);
    if (!client) return Fail(client.error());
    return runDashboard(io, std::move(*client), cfg->RefreshInterval, *flags);
  };
  return cmd;
}

}  // namespace zelk::commands
