/*
 * Builds the command that turns one fetched run list into a report or JSON. NewInsightsCmd binds
 * the options to a shared InsightsFlags, which parsing fills before Run reads it. Run checks the
 * requested JSON fields before it makes a client or fetches, and it filters before it calculates,
 * so the figures cover only the runs that the conditions keep.
 */
#include "commands/insights.hpp"

#include <cstdint>
#include <memory>
#include <string>

#include "cli/json_flag.hpp"
#include "cli/number_flags.hpp"
#include "cli/report_output.hpp"
#include "commands/cli_names.hpp"
#include "commands/new_client.hpp"
#include "core/clock.hpp"
#include "domain/insights.hpp"
#include "domain/run_filter.hpp"
#include "views/filter_warnings.hpp"
#include "views/insights_report.hpp"
#include "wire/insights_json.hpp"

namespace zelk::commands {

namespace {

struct InsightsFlags {
  // A week: the span whose last day "slowing down" compares with the six days before it.
  std::int64_t Period = 7;
  std::string Repo;
  std::string Providers;
  JsonFlag Json;
  bool NoPager = false;
};

}  // namespace

Command NewInsightsCmd() {
  Command insights = NewCommand(std::string(kInsightsUse), std::string(kInsightsShort));
  // Shared with Run, because the parser's options hold references into these flags and both
  // outlive this function.
  auto flags = std::make_shared<InsightsFlags>();
  AddIntegerOption(*insights.App, "--period", flags->Period, "Number of days to look back",
                   kWholeDays);
  insights.App->add_option("--repo", flags->Repo, "Filter by repository name");
  insights.App->add_option("--providers", flags->Providers, "Filter by provider");
  AddJsonFlag(*insights.App, flags->Json);
  AddNoPagerFlag(*insights.App, flags->NoPager);
  insights.Run = [flags](IO& io, const Args&) -> Result<> {
    // --json FIELD,... keeps only those of the four lists.
    if (auto fields = CheckJsonFields<domain::Insights>(flags->Json, "zelk insights"); !fields) {
      return fields;
    }
    auto client = newClient(TextsFor(static_cast<bool>(flags->Json)));
    if (!client) return Fail(client.error());
    auto list = client->ListRuns(flags->Period, api::Client::Jobs::kept);
    if (!list) return Fail(list.error());
    // Checked against the list as fetched, before the filter below replaces it. The warnings go to
    // Err, which keeps them out of the JSON document.
    for (const std::string& warning : views::FilterWarnings(*list, "", flags->Providers)) {
      io.Err << warning << "\n";
    }
    const domain::RunConditions conditions{.Repository = flags->Repo, .Provider = flags->Providers};
    if (conditions.AnySet()) *list = domain::filterRuns(*list, conditions);
    // One clock reading serves both the calculation and the report, so they cannot disagree about
    // the present moment.
    const TimePoint now = Now();
    const domain::Insights found = domain::CalculateInsights(*list, now);
    if (flags->Json) {
      PrintJson(io, found, flags->Json);
      return {};
    }
    ReportOutput(io, !flags->NoPager)
        .Write(views::RenderInsights(found, now, io.Color, views::TableFit{.Width = io.Columns}) +
               "\n");
    return {};
  };
  return insights;
}

}  // namespace zelk::commands
