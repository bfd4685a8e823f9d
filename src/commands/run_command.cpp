#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "cli/json_flag.hpp"
#include "cli/number_flags.hpp"
#include "cli/report_output.hpp"
#include "commands/cli_names.hpp"
#include "commands/new_client.hpp"
#include "commands/run_watch.hpp"
#include "commands/runs.hpp"
#include "core/clock.hpp"
#include "core/rounding.hpp"
#include "domain/run_status.hpp"
#include "views/job_table.hpp"
#include "views/runs_table.hpp"

namespace zelk::commands {

using cli::ExactArgs;

namespace {

struct RunFlags {
  JsonFlag Json;
  bool Watch = false;
  bool NoPager = false;
  double IntervalSeconds = 3;
  const CLI::Option* IntervalOption = nullptr;
  bool ExitStatus = false;
  bool Jobs = false;
};

// Off a terminal (a pipe, a file), the job table's bars are scaled to the common terminal
// width.
constexpr std::int64_t kReportColumns = 80;

// The pause between fetches while watching; the flag means nothing without --watch.
Result<WatchSettings> watchSettings(const RunFlags& flags, const IO& io) {
  if (flags.IntervalOption->count() > 0 && !flags.Watch) {
    return Fail("flag --interval needs --watch");
  }
  const std::optional<std::int64_t> milliseconds = RoundToInt64(flags.IntervalSeconds * 1000);
  // Less than a millisecond would be no pause at all: the service asked again and again.
  if (!milliseconds || *milliseconds <= 0) {
    return Fail(
        InvalidFlagValue("--interval", fmt::format("{}", flags.IntervalSeconds), kPositiveSeconds));
  }
  return WatchSettings{
      .Interval = std::chrono::milliseconds(*milliseconds),
      // JSON keeps standard output for the one document, so progress goes to stderr as lines.
      .Redraw = io.StdoutIsTerminal && !flags.Json,
      .Color = io.Color,
  };
}

// With --exit-status a run that ended badly fails the command, so that CI can stop on it;
// the detail has been printed by then, and this line says why the status is 1.
Result<> endStatus(const domain::PipelineRun& run) {
  if (!domain::EndedBadly(run.Status)) return {};
  return Fail(fmt::format("run {} ended with status {}", run.ID, run.Status));
}

}  // namespace

Command NewRunCmd() {
  Command run = NewCommand(std::string(kRunUse), std::string(kRunShort));
  run.CheckArgs = ExactArgs(1);
  auto flags = std::make_shared<RunFlags>();
  AddJsonFlag(*run.App, flags->Json);
  run.App->add_flag("--watch", flags->Watch, "Fetch the run again until it ends, showing changes");
  flags->IntervalOption =
      AddNumberOption(*run.App, "--interval", flags->IntervalSeconds,
                      "Seconds between fetches while watching", kPositiveSeconds);
  AddNoPagerFlag(*run.App, flags->NoPager);
  run.App->add_flag("--exit-status", flags->ExitStatus,
                    "Exit with status 1 when the run ended in failure or was cancelled");
  run.App->add_flag("--jobs", flags->Jobs,
                    "Also show the jobs in time: durations, starts and when each ran");
  run.Run = [flags](IO& io, const Args& args) -> Result<> {
    const auto settings = watchSettings(*flags, io);
    if (!settings) return Fail(settings.error());
    if (auto fields = CheckJsonFields<domain::PipelineRun>(flags->Json, "zelk run"); !fields) {
      return fields;
    }
    // Watching shows the run on the terminal as it changes, so its texts are cleaned then.
    auto client = newClient(TextsFor(flags->Json && !flags->Watch));
    if (!client) return Fail(client.error());
    // A watch draws in colour from its first frame on.
    if (flags->Watch) LearnBackground(io);
    auto detail = flags->Watch ? WatchRun(*client, args.front(), *settings,
                                          flags->Json ? io.Err : io.Out, io.Err)
                               : client->GetRun(args.front());
    if (!detail) return Fail(detail.error());
    if (flags->Json) {
      PrintJson(io, *detail, flags->Json);
    } else {
      // Watched, the run was drawn in place all along; its final report is not paged. Made
      // before the report is drawn, so that the report's colours suit the terminal.
      ReportOutput output(io, !flags->NoPager && !flags->Watch);
      std::string report = views::RenderRunDetail(*detail, Now(), io.Color) + "\n";
      if (flags->Jobs) {
        report +=
            views::RenderJobTable(*detail, io.Columns > 0 ? io.Columns : kReportColumns, io.Color);
      }
      output.Write(report);
    }
    return flags->ExitStatus ? endStatus(*detail) : Result<>{};
  };
  return run;
}

}  // namespace zelk::commands
