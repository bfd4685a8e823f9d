#include "rendered.hpp"

#include <chrono>

#include "core/clock.hpp"
#include "views/cost_report.hpp"
#include "views/dora_report.hpp"
#include "views/failures.hpp"
#include "views/performance_report.hpp"
#include "views/runs_table.hpp"
#include "views/trends.hpp"

namespace zelk::fuzz {
namespace {

using namespace std::chrono_literals;

// The day the seed corpus was recorded, so that its runs fall inside the 24-hour and 7-day
// windows of the failure and trends screens.
// Without colour every byte of a report comes from the records or the layout.
constexpr bool kColor = false;
constexpr TimePoint kNow{std::chrono::sys_days{std::chrono::year{2026} / 12 / 16} + 8h};

}  // namespace

std::string Rendered(const std::vector<domain::PipelineRun>& runs) {
  std::string text = views::RenderSummary(runs) + views::RenderRunsTable(runs, 0, kNow, kColor);
  text += views::RenderTrends(views::CalculateTrends(runs, kNow), kColor);
  text += views::RenderNotifications(views::FailureSummary24h(runs, kNow), kNow, kColor);
  for (const auto& run : runs) text += Rendered(run);
  return text;
}

std::string Rendered(const domain::PipelineRun& run) {
  return views::RenderRunDetail(run, kNow, kColor);
}

std::string Rendered(const std::vector<domain::Connection>& connections) {
  std::string text;
  for (const auto& connection : connections) {
    text += connection.ID + connection.TenantID + connection.Provider +
            connection.ProviderAccountID + connection.CreatedAt;
    for (const auto* list : {&connection.Scopes, &connection.Orgs, &connection.SelectedRepos}) {
      for (const auto& item : *list) text += item;
    }
  }
  return text;
}

std::string Rendered(const std::vector<domain::Repository>& repositories) {
  std::string text;
  for (const auto& repository : repositories) {
    text += repository.Name + repository.Provider + repository.ConnectionID;
  }
  return text;
}

std::string Rendered(const domain::DORAMetrics& metrics) {
  return views::RenderDORA(metrics, kColor);
}

std::string Rendered(const domain::CostMetrics& metrics) {
  return views::RenderCosts(metrics, kColor);
}

std::string Rendered(const domain::PerformanceMetrics& metrics) {
  return views::RenderPerformance(metrics, kColor);
}

}  // namespace zelk::fuzz
