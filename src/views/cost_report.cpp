/*
 * Builds the cost report as one string, section by section. RenderCosts writes the title and
 * totals unconditionally and adds each later section when its list has entries, so no heading
 * stands above an empty list. Amounts go through FormatUSD, and the color flag is passed down to
 * every styled piece. Lists keep the order in which they came; nothing is sorted or summed here.
 */
#include "views/cost_report.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/report_section.hpp"
#include "views/table.hpp"

namespace zelk::views {

namespace {

using style::PadRight;

// Only the first repositories in the service's order are listed; the rest are not hinted at.
constexpr std::size_t kRepositoriesShown = 10;

// The three amounts are printed as received, and Total Waste is the one that is styled. The label
// text carries its own spaces to line the amounts up, so a changed label needs its padding
// adjusted.
std::string totals(const domain::CostSummary& summary, bool color) {
  return fmt::format("  Compute Cost:      {}\n", FormatUSD(summary.TotalComputeCostUsd)) +
         fmt::format("  Dev Wait Cost:     {}\n", FormatUSD(summary.DeveloperWaitTimeCostUsd)) +
         fmt::format("  Total Waste:       {}\n",
                     style::StatusFailure.Render(FormatUSD(summary.TotalWasteUsd), color));
}

std::string wasteSection(const std::vector<domain::WasteCategory>& categories, bool color) {
  std::string out = SectionHeading("  Waste Breakdown", color);
  for (const domain::WasteCategory& category : categories) {
    // Labels are padded to 20 columns and run counts right-aligned to 5, so the durations start in
    // the same column while both fit.
    out += fmt::format("    {} {:>5} runs  {}  {}\n", PadRight(category.Label, 20),
                       category.RunCount, FormatDurationMs(category.TotalDurationMs),
                       FormatUSD(category.EstimatedCostUsd));
  }
  return out;
}

// Built on the first call and shared afterwards, so the header and the rows use the same widths
// and indent.
const Table& repositoryTable() {
  static const Table table{.columns = {{.title = "Repository", .width = 30, .truncate = true},
                                       {.title = "Runs", .width = 8, .align = Align::Right},
                                       {.title = "Compute", .width = 8, .align = Align::Right},
                                       {.title = "Waste", .width = 8, .align = Align::Right},
                                       {.title = "Waste%", .width = 6, .align = Align::Right}},
                           .titleStyle = style::SectionTitle,
                           .headerIndent = "    ",
                           .rowIndent = "    "};
  return table;
}

std::string repositorySection(const std::vector<domain::RepositoryCost>& repositories, bool color) {
  std::string out = SectionHeading("  Top Repositories by Cost", color);
  out += repositoryTable().Header(color);
  out += '\n';
  // Three repositories give 3 rows, 25 give 10; the bound also keeps the index below inside the
  // list.
  std::size_t shown = std::min(repositories.size(), kRepositoriesShown);
  for (std::size_t i = 0; i < shown; ++i) {
    const domain::RepositoryCost& repository = repositories[i];
    // Cells are matched to columns by position, so their order must follow repositoryTable.
    // WastePercentage is already in percent: 12.4 prints as "12%".
    out += repositoryTable().Row({repository.Repository, fmt::format("{}", repository.RunCount),
                                  FormatUSD(repository.ComputeCostUsd),
                                  FormatUSD(repository.WasteCostUsd),
                                  fmt::format("{:.0f}%", repository.WastePercentage)});
    out += '\n';
  }
  return out;
}

std::string opportunitySection(const std::vector<domain::OptimizationOpportunity>& opportunities,
                               bool color) {
  std::string out = SectionHeading("  Optimization Opportunities", color);
  for (const domain::OptimizationOpportunity& opportunity : opportunities) {
    out += fmt::format("    {}  (save ~{}/mo)\n", opportunity.Title,
                       FormatUSD(opportunity.PotentialSavingsPerMonthUsd));
    out += fmt::format("      {}\n", style::Dim.Render(opportunity.Description, color));
  }
  return out;
}

}  // namespace

std::string RenderCosts(const domain::CostMetrics& metrics, bool color) {
  std::string out = style::SectionTitle.Render("Cost Analysis", color) + "\n\n";
  out += totals(metrics.Summary, color);
  if (!metrics.WasteBreakdown.empty()) out += wasteSection(metrics.WasteBreakdown, color);
  if (!metrics.RepositoryBreakdown.empty())
    out += repositorySection(metrics.RepositoryBreakdown, color);
  if (!metrics.OptimizationOpportunities.empty()) {
    out += opportunitySection(metrics.OptimizationOpportunities, color);
  }
  return out;
}

}  // namespace zelk::views
