#include "commands/metrics.hpp"

#include <cstdint>
#include <memory>
#include <string>

#include "api/client.hpp"
#include "api/metrics_filter.hpp"
#include "cli/json_flag.hpp"
#include "cli/number_flags.hpp"
#include "cli/report_output.hpp"
#include "commands/cli_names.hpp"
#include "commands/new_client.hpp"
#include "views/cost_report.hpp"
#include "views/dora_report.hpp"
#include "views/filter_warnings.hpp"
#include "views/performance_report.hpp"

namespace zelk::commands {

namespace {

template <class Record>
using Endpoint = Result<Record> (api::Client::*)(const api::MetricsFilter&) const;

// Reports with a table fit it to the room given; the DORA report has none.
template <class Record>
using Renderer = std::string (*)(const Record&, bool color, const views::TableFit& fit);

// Whether the command's report has a table that --wide can widen.
enum class WideFlag : std::uint8_t { None, Offered };

// One member of the family: the flags fill a filter that the action passes on unchanged.
template <class Record>
Command newMetricsCmd(std::string_view use, std::string_view shortDescription,
                      Endpoint<Record> endpoint, Renderer<Record> render,
                      WideFlag wideFlag = WideFlag::None) {
  Command command = NewCommand(std::string(use), std::string(shortDescription));
  auto filter = std::make_shared<api::MetricsFilter>(api::MetricsFilter{.PeriodDays = 30});
  AddIntegerOption(*command.App, "--period", filter->PeriodDays, "Number of days", kWholeDays);
  command.App->add_option("--providers", filter->Providers, "Filter by provider");
  command.App->add_option("--orgs", filter->Organisations, "Filter by organisation");
  command.App->add_option("--repo", filter->RepositorySearch, "Filter by repository");
  auto wide = std::make_shared<bool>(false);
  if (wideFlag == WideFlag::Offered) {
    command.App->add_flag("--wide", *wide, "Show names whole");
  }
  auto json = std::make_shared<JsonFlag>();
  auto noPager = std::make_shared<bool>(false);
  AddJsonFlag(*command.App, *json);
  AddNoPagerFlag(*command.App, *noPager);
  command.Run = [filter, wide, json, noPager, endpoint, render, path = "zelk " + std::string(use)](
                    IO& io, const Args&) -> Result<> {
    if (auto fields = CheckJsonFields<Record>(*json, path); !fields) return fields;
    auto client = newClient(TextsFor(static_cast<bool>(*json)));
    if (!client) return Fail(client.error());
    auto metrics = ((*client).*endpoint)(*filter);
    if (!metrics) return Fail(metrics.error());
    // The service takes the list as typed; a word it cannot know only thins the figures, so
    // the report is printed all the same, with the word named.
    for (const std::string& warning : views::ProviderListWarnings(filter->Providers)) {
      io.Err << warning << "\n";
    }
    if (*json) {
      PrintJson(io, *metrics, *json);
      return {};
    }
    ReportOutput(io, !*noPager)
        .Write(render(*metrics, io.Color, views::TableFit{.Width = io.Columns, .Wide = *wide}) +
               "\n");
    return {};
  };
  return command;
}

}  // namespace

Command NewDORACmd() {
  return newMetricsCmd<domain::DORAMetrics>(
      kDORAUse, kDORAShort, &api::Client::GetDORA,
      [](const domain::DORAMetrics& metrics, bool color, const views::TableFit&) {
        return views::RenderDORA(metrics, color);
      });
}

Command NewCostsCmd() {
  return newMetricsCmd<domain::CostMetrics>(kCostsUse, kCostsShort, &api::Client::GetCosts,
                                            &views::RenderCosts, WideFlag::Offered);
}

Command NewPerformanceCmd() {
  return newMetricsCmd<domain::PerformanceMetrics>(kPerformanceUse, kPerformanceShort,
                                                   &api::Client::GetPerformance,
                                                   &views::RenderPerformance, WideFlag::Offered);
}

}  // namespace zelk::commands
