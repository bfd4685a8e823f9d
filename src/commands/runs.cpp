/*
 * Builds the commands that list runs, connections and repositories. Each one binds its flags to
 * shared storage and sets an action that checks the flags, makes a client, fetches a list and
 * prints it either as JSON or as a report. The runs listing does more in between: it warns about
 * the filters, narrows the fetched list by them and applies the row limit. Errors are returned to
 * the caller, while warnings go to stderr and leave the result alone.
 */
#include "commands/runs.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "cli/json_flag.hpp"
#include "cli/number_flags.hpp"
#include "cli/report_output.hpp"
#include "commands/cli_names.hpp"
#include "commands/new_client.hpp"
#include "commands/run_filter_flags.hpp"
#include "core/clock.hpp"
#include "domain/run_filter.hpp"
#include "domain/wire_members.hpp"
#include "views/filter_warnings.hpp"
#include "views/listings.hpp"
#include "views/runs_table.hpp"

namespace zelk::commands {

using cli::kPositiveCount;

namespace {

// Filled by the parser and read by the action. LimitOption is set while the command is built, and
// rowLimit relies on it being non-null.
struct RunsFlags {
  std::int64_t Period = 0;
  RunFilterFlags Filter;
  JsonFlag Json;
  bool Wide = false;
  bool NoPager = false;
  std::int64_t Limit = 0;
  const CLI::Option* LimitOption = nullptr;
};

// --limit is refused unless positive; without it every run is shown.
Result<std::int64_t> rowLimit(const RunsFlags& flags) {
  // The count tells a missing flag from an explicit "--limit 0": the first yields 0, which the
  // action takes as no limit, the second is refused below.
  if (flags.LimitOption->count() == 0) return 0;
  if (flags.Limit <= 0) {
    return Fail(InvalidFlagValue("--limit", fmt::format("{}", flags.Limit), kPositiveCount));
  }
  return flags.Limit;
}

}  // namespace

Command NewRunsCmd() {
  Command runs = NewCommand(std::string(kRunsUse), std::string(kRunsShort));
  // The parser writes into these fields after this function has returned. The action's copy of the
  // pointer keeps them alive for as long as the command can run.
  auto flags = std::make_shared<RunsFlags>();
  AddIntegerOption(*runs.App, "--period", flags->Period, "Number of days to look back", kWholeDays);
  AddRunFilterFlags(*runs.App, flags->Filter);
  flags->LimitOption = AddIntegerOption(*runs.App, "--limit", flags->Limit,
                                        "Show only the first N runs in the table", kPositiveCount);
  runs.App->add_flag("--wide", flags->Wide,
                     "Show repositories, pipelines and branches whole, and each run's id");
  AddJsonFlag(*runs.App, flags->Json);
  AddNoPagerFlag(*runs.App, flags->NoPager);
  runs.Run = [flags](IO& io, const Args&) -> Result<> {
    // The flags are checked before the client is made, so a mistyped one fails without a request.
    const auto limit = rowLimit(*flags);
    if (!limit) return Fail(limit.error());
    if (auto fields = CheckJsonFields<domain::PipelineRun>(flags->Json, "zelk runs"); !fields) {
      return fields;
    }
    if (auto commit = CheckCommit(flags->Filter); !commit) return Fail(commit.error());
    auto client = newClient(TextsFor(static_cast<bool>(flags->Json)));
    if (!client) return Fail(client.error());
    // The table shows no jobs; only --json writes them.
    const bool jobs =
        flags->Json && flags->Json.Writes(domain::WireName<&domain::PipelineRun::Jobs>());
    // Jobs are asked for only when the JSON to be written includes them. The filters are not
    // passed here: they are applied below to the list that comes back.
    auto list = client->ListRuns(flags->Period,
                                 jobs ? api::Client::Jobs::kept : api::Client::Jobs::dropped);
    if (!list) return Fail(list.error());
    const RunFilterFlags& filter = flags->Filter;
    // This has to see the list as fetched. After the filtering below, the statuses and providers
    // that did not match would be gone from it.
    for (const std::string& warning :
         views::FilterWarnings(*list, filter.Status, filter.Providers)) {
      io.Err << warning << "\n";
    }
    const domain::RunConditions conditions{.Repository = filter.Repo,
                                           .Status = filter.Status,
                                           .Branch = filter.Branch,
                                           .Provider = filter.Providers,
                                           .Commit = filter.Commit};
    // With no condition set the list is left as it is, instead of being rebuilt by a filter that
    // excludes nothing.
    if (conditions.AnySet()) *list = domain::filterRuns(*list, conditions);
    if (flags->Json) {
      // A script asking for N runs wants N records, as a reader wants N rows.
      if (*limit > 0 && std::cmp_less(*limit, list->size())) {
        // The guard means this only ever shortens the list: with 12 runs, a limit of 5 keeps the
        // first 5, while 20 or 0 leaves all 12. It comes after the filtering, so the limit counts
        // matching runs.
        list->resize(static_cast<std::size_t>(*limit));
      }
      PrintJson(io, *list, flags->Json);
      return {};
    }
    ReportOutput report(io, !flags->NoPager,
                        flags->Wide ? ReportOutput::Lines::Whole : ReportOutput::Lines::Fitted);
    // The summary counts every matching run, whatever the limit: with 12 matches and --limit 5 it
    // covers 12, and the limit of 5 goes to the table alone.
    report.Write(views::RenderSummaryFor(views::CountRuns(*list), io.Columns) + "\n\n");
    if (flags->Wide) {
      report.Write(views::RenderWideRunsTable(*list, *limit, Now(), io.Color));
    } else {
      // The table is handed to the report piece by piece through the callback, which holds
      // `report` by reference; the wide table above is built as one string first.
      views::RenderRunsTable(
          *list, *limit, Now(), io.Color,
          [&report](std::string_view piece) { report.Write(piece); }, io.Columns);
    }
    report.Write("\n");
    report.Finish();
    return {};
  };
  return runs;
}

Command NewConnectionsCmd() {
  Command connections = NewCommand(std::string(kConnectionsUse), std::string(kConnectionsShort));
  // Both values are shared with the action for the same reason as the flags of `runs`: the parser
  // fills them after this function returns.
  auto json = std::make_shared<JsonFlag>();
  auto noPager = std::make_shared<bool>(false);
  AddJsonFlag(*connections.App, *json);
  AddNoPagerFlag(*connections.App, *noPager);
  connections.Run = [json, noPager](IO& io, const Args&) -> Result<> {
    if (auto fields = CheckJsonFields<domain::Connection>(*json, "zelk connections"); !fields) {
      return fields;
    }
    auto client = newClient(TextsFor(static_cast<bool>(*json)));
    if (!client) return Fail(client.error());
    auto list = client->ListConnections();
    if (!list) return Fail(list.error());
    // JSON is written straight to the output and returns here, so it never passes through the
    // report or its pager.
    if (*json) {
      PrintJson(io, *list, *json);
      return {};
    }
    // The report is a temporary that lives until the end of this statement, so it is destroyed
    // before the action returns.
    ReportOutput(io, !*noPager).Write(views::RenderConnections(*list, io.Color, io.Columns));
    return {};
  };
  return connections;
}

// Takes the same steps as NewConnectionsCmd, but the fields named for --json are checked against
// domain::Repository.
Command NewReposCmd() {
  Command repos = NewCommand(std::string(kReposUse), std::string(kReposShort));
  auto json = std::make_shared<JsonFlag>();
  auto noPager = std::make_shared<bool>(false);
  AddJsonFlag(*repos.App, *json);
  AddNoPagerFlag(*repos.App, *noPager);
  repos.Run = [json, noPager](IO& io, const Args&) -> Result<> {
    if (auto fields = CheckJsonFields<domain::Repository>(*json, "zelk repos"); !fields) {
      return fields;
    }
    auto client = newClient(TextsFor(static_cast<bool>(*json)));
    if (!client) return Fail(client.error());
    auto list = client->ListRepos();
    if (!list) return Fail(list.error());
    if (*json) {
      PrintJson(io, *list, *json);
      return {};
    }
    ReportOutput(io, !*noPager).Write(views::RenderRepositories(*list, io.Color, io.Columns));
    return {};
  };
  return repos;
}

}  // namespace zelk::commands
