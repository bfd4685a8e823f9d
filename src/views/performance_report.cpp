/*
 * Lays out performance metrics as text from top to bottom: a title, two summary lines, a table of
 * pipelines and, when there are any, suggestions. RenderPerformance sets this order and flattens
 * the pipelines of the connections into one list of rows, which is used both to fit the table and
 * to fill it. The summary and the suggestions end with their own line break, so the sections are
 * simply appended.
 */
#include "views/performance_report.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "style/palette.hpp"
#include "views/format.hpp"
#include "views/labels.hpp"
#include "views/report_section.hpp"
#include "views/table.hpp"

namespace zelk::views {

namespace {

// Only the first suggestions in the service's order are listed; the rest are not hinted at.
constexpr std::size_t kSuggestionsShown = 5;

// Only the four rating counts are coloured, each rendered apart from its label; the total and the
// second line stay plain.
std::string summaryLines(const domain::PerformanceSummary& summary, bool color) {
  std::string out = fmt::format("  Pipelines: {}  │  ", summary.Total);
  out += "Fast: " + style::RatingElite.Render(fmt::format("{}", summary.Fast), color) + "  ";
  out += "OK: " + style::RatingHigh.Render(fmt::format("{}", summary.Acceptable), color) + "  ";
  out += "Slow: " + style::RatingMedium.Render(fmt::format("{}", summary.Slow), color) + "  ";
  out += "Critical: " + style::RatingLow.Render(fmt::format("{}", summary.Critical), color) + "\n";
  out +=
      fmt::format("  Median: {}  │  P95: {}  │  Improving: {}  Degrading: {}\n",
                  FormatDurationMs(summary.OverallMedianMs), FormatDurationMs(summary.OverallP95Ms),
                  summary.ImprovingCount, summary.DegradingCount);
  return out;
}

// Built on the first call and shared after that. The column without a title holds the change next
// to the trend's symbol. Pipeline, Rating and Median have no leaveRank, so they stay.
const Table& pipelineTable() {
  // Narrowed, the name gives up width, then the trend's change, the 95th percentile, the
  // run count, the cost and the trend leave.
  static const Table table{
      .columns = {{.title = "Pipeline", .width = 30, .truncate = true, .minWidth = 14},
                  {.title = "Rating", .width = 10},
                  {.title = "Median", .width = 8, .align = Align::Right},
                  {.title = "P95", .width = 8, .align = Align::Right, .leaveRank = 5},
                  {.title = "Runs", .width = 8, .align = Align::Right, .leaveRank = 4},
                  {.title = "Trend", .width = 6, .align = Align::Right, .leaveRank = 2},
                  {.title = "", .width = 5, .align = Align::Right, .leaveRank = 6},
                  {.title = "Cost", .width = 7, .align = Align::Right, .leaveRank = 3}},
      .titleStyle = style::SectionTitle,
      .headerIndent = "  ",
      .rowIndent = "  "};
  return table;
}

// Only an exact zero means "no change"; anything else shows its sign, even when it rounds
// to 0.
std::string trendChange(double percent) {
  // 0.3 gives "+0%" and -12.4 gives "-12%", while 0 leaves the cell empty.
  return percent == 0 ? std::string{} : fmt::format("{:+.0f}%", percent);
}

// The eight values follow the column order of pipelineTable; a column added, moved or removed
// there needs the same change here.
Cells pipelineCells(const domain::PipelinePerformance& pipeline, bool color) {
  return {fmt::format("{}/{}", pipeline.Repository, pipeline.Pipeline),
          RatingLabel(pipeline.Rating, color),
          FormatDurationMs(pipeline.MedianMs),
          FormatDurationMs(pipeline.P95Ms),
          fmt::format("{}", pipeline.RunCount),
          TrendSymbol(pipeline.Trend, color),
          trendChange(pipeline.TrendChangePercent),
          FormatUSD(pipeline.ComputeCostUsd)};
}

std::string suggestionSection(const std::vector<domain::Suggestion>& suggestions, bool color) {
  std::string out = SectionHeading("  Suggestions", color);
  // Seven suggestions give 5 and three give 3, so the loop stays within the list.
  std::size_t shown = std::min(suggestions.size(), kSuggestionsShown);
  for (std::size_t i = 0; i < shown; ++i) {
    const domain::Suggestion& suggestion = suggestions[i];
    out += fmt::format("    {} {}\n", SeverityLabel(suggestion.Severity, color), suggestion.Title);
    out += fmt::format("      {}\n", style::Dim.Render(suggestion.Description, color));
  }
  return out;
}

}  // namespace

std::string RenderPerformance(const domain::PerformanceMetrics& metrics, bool color,
                              const TableFit& fit) {
  std::string out = style::SectionTitle.Render("Pipeline Performance", color) + "\n\n";
  out += summaryLines(metrics.Summary, color);
  out += '\n';
  std::vector<Cells> rows;
  // Rows keep the order of the connections and of the pipelines within them. A connection without
  // pipelines adds no row, and nothing in a row tells which connection it came from.
  for (const domain::PerformanceConnection& connection : metrics.Connections) {
    for (const domain::PipelinePerformance& pipeline : connection.Pipelines) {
      rows.push_back(pipelineCells(pipeline, color));
    }
  }
  // The rows have to be complete by now, because Fit takes them too: in the wide view, widths come
  // from the values.
  out += RenderTableLines(pipelineTable().Fit(fit, rows), rows, color);
  // suggestionSection writes its heading unconditionally, so without this check an empty list
  // would leave a heading over nothing.
  if (!metrics.TopSuggestions.empty()) out += suggestionSection(metrics.TopSuggestions, color);
  return out;
}

}  // namespace zelk::views
