/*
 * Builds the cost report as one string, section by section. The totals are written in every case,
 * while each later section is added only when its list has entries, so no heading stands over
 * nothing. Waste categories and opportunities are plain formatted lines; the repositories go
 * through the shared table code, the one part that adapts to the given fit.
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

// The labels carry their own padding so that the amounts start in the same column; a changed label
// needs its spaces adjusted. Only the waste amount is coloured.
std::string totals(const domain::CostSummary& summary, bool color) {
  return fmt::format("  Compute Cost:      {}\n", FormatUSD(summary.TotalComputeCostUsd)) +
         fmt::format("  Dev Wait Cost:     {}\n", FormatUSD(summary.DeveloperWaitTimeCostUsd)) +
         fmt::format("  Total Waste:       {}\n",
                     style::StatusFailure.Render(FormatUSD(summary.TotalWasteUsd), color));
}

std::string wasteSection(const std::vector<domain::WasteCategory>& categories, bool color) {
  std::string out = SectionHeading("  Waste Breakdown", color);
  for (const domain::WasteCategory& category : categories) {
    // The count is right-aligned in five places. A longer one is not cut but pushes the rest of
    // its line to the right.
    out += fmt::format("    {} {:>5} runs  {}  {}\n", PadRight(category.Label, 20),
                       category.RunCount, FormatDurationMs(category.TotalDurationMs),
                       FormatUSD(category.EstimatedCostUsd));
  }
  return out;
}

// Built once, on the first call. The four-space indents set the table under its section heading,
// in line with the waste categories. The share of waste has no leaveRank, unlike the other number
// columns.
const Table& repositoryTable() {
  // Narrowed, the name gives up width, then the runs, the waste and the compute leave.
  static const Table table{
      .columns = {{.title = "Repository", .width = 30, .truncate = true, .minWidth = 12},
                  {.title = "Runs", .width = 8, .align = Align::Right, .leaveRank = 3},
                  {.title = "Compute", .width = 8, .align = Align::Right, .leaveRank = 1},
                  {.title = "Waste", .width = 8, .align = Align::Right, .leaveRank = 2},
                  {.title = "Waste%", .width = 6, .align = Align::Right}},
      .titleStyle = style::SectionTitle,
      .headerIndent = "    ",
      .rowIndent = "    "};
  return table;
}

std::string repositorySection(const std::vector<domain::RepositoryCost>& repositories, bool color,
                              const TableFit& fit) {
  std::vector<Cells> rows;
  // The smaller of the two bounds ends the loop: 3 repositories give 3 rows, 25 give 10. The order
  // is taken as it comes, with no sorting here.
  for (std::size_t i = 0; i < std::min(repositories.size(), kRepositoriesShown); ++i) {
    const domain::RepositoryCost& repository = repositories[i];
    // Cells follow the order of the table's columns. The percentage is expected on a scale of 0 to
    // 100 and is rounded to a whole number: 12.6 prints as "13%", while a fraction such as 0.126
    // would print as "0%".
    rows.push_back({repository.Repository, fmt::format("{}", repository.RunCount),
                    FormatUSD(repository.ComputeCostUsd), FormatUSD(repository.WasteCostUsd),
                    fmt::format("{:.0f}%", repository.WastePercentage)});
  }
  // The same rows are used for fitting and for rendering, so the widths are chosen for exactly
  // what is printed.
  return SectionHeading("  Top Repositories by Cost", color) +
         RenderTableLines(repositoryTable().Fit(fit, rows), rows, color);
}

std::string opportunitySection(const std::vector<domain::OptimizationOpportunity>& opportunities,
                               bool color) {
  std::string out = SectionHeading("  Optimization Opportunities", color);
  for (const domain::OptimizationOpportunity& opportunity : opportunities) {
    // Each opportunity takes two lines, the title with its monthly saving and, indented further,
    // the dimmed description.
    out += fmt::format("    {}  (save ~{}/mo)\n", opportunity.Title,
                       FormatUSD(opportunity.PotentialSavingsPerMonthUsd));
    out += fmt::format("      {}\n", style::Dim.Render(opportunity.Description, color));
  }
  return out;
}

}  // namespace

std::string RenderCosts(const domain::CostMetrics& metrics, bool color, const TableFit& fit) {
  std::string out = style::SectionTitle.Render("Cost Analysis", color) + "\n\n";
  out += totals(metrics.Summary, color);
  if (!metrics.WasteBreakdown.empty()) out += wasteSection(metrics.WasteBreakdown, color);
  // The fit is passed on to this section alone; the others keep their layout at any width.
  if (!metrics.RepositoryBreakdown.empty())
    out += repositorySection(metrics.RepositoryBreakdown, color, fit);
  if (!metrics.OptimizationOpportunities.empty()) {
    out += opportunitySection(metrics.OptimizationOpportunities, color);
  }
  return out;
}

}  // namespace zelk::views
