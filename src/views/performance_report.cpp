#include "views/performance_report.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/labels.hpp"
#include "views/report_section.hpp"

namespace zelk::views {

namespace {

using style::PadLeft;
using style::PadRight;

// Only the first suggestions in the service's order are listed; the rest are not hinted at.
constexpr std::size_t kSuggestionsShown = 5;

std::string summaryLines(const domain::PerformanceSummary& summary) {
  std::string out = fmt::format("  Pipelines: {}  │  ", summary.Total);
  out += "Fast: " + style::RatingElite.Render(fmt::format("{}", summary.Fast)) + "  ";
  out += "OK: " + style::RatingHigh.Render(fmt::format("{}", summary.Acceptable)) + "  ";
  out += "Slow: " + style::RatingMedium.Render(fmt::format("{}", summary.Slow)) + "  ";
  out += "Critical: " + style::RatingLow.Render(fmt::format("{}", summary.Critical)) + "\n";
  out +=
      fmt::format("  Median: {}  │  P95: {}  │  Improving: {}  Degrading: {}\n",
                  FormatDurationMs(summary.OverallMedianMs), FormatDurationMs(summary.OverallP95Ms),
                  summary.ImprovingCount, summary.DegradingCount);
  return out;
}

std::string tableHeader() {
  return style::SectionTitle.Render(
      fmt::format("  {} {} {} {} {} {} {} {}", PadRight("Pipeline", 30), PadRight("Rating", 10),
                  PadLeft("Median", 8), PadLeft("P95", 8), PadLeft("Runs", 8), PadLeft("Trend", 6),
                  PadLeft("", 5), PadLeft("Cost", 7)));
}

// Only an exact zero means "no change"; anything else shows its sign, even when it rounds
// to 0.
std::string trendChange(double percent) {
  return percent == 0 ? std::string{} : fmt::format("{:+.0f}%", percent);
}

std::string pipelineRow(const domain::PipelinePerformance& pipeline) {
  std::string name = Truncate(fmt::format("{}/{}", pipeline.Repository, pipeline.Pipeline), 30);
  return fmt::format(
      "  {} {} {} {} {:>8} {} {} {}\n", PadRight(name, 30),
      PadRight(RatingLabel(pipeline.Rating), 10), PadLeft(FormatDurationMs(pipeline.MedianMs), 8),
      PadLeft(FormatDurationMs(pipeline.P95Ms), 8), pipeline.RunCount,
      PadLeft(TrendSymbol(pipeline.Trend), 6), PadLeft(trendChange(pipeline.TrendChangePercent), 5),
      PadLeft(FormatUSD(pipeline.ComputeCostUsd), 7));
}

std::string suggestionSection(const std::vector<domain::Suggestion>& suggestions) {
  std::string out = SectionHeading("  Suggestions");
  std::size_t shown = std::min(suggestions.size(), kSuggestionsShown);
  for (std::size_t i = 0; i < shown; ++i) {
    const domain::Suggestion& suggestion = suggestions[i];
    out += fmt::format("    {} {}\n", severityLabel(suggestion.Severity), suggestion.Title);
    out += fmt::format("      {}\n", style::Dim.Render(suggestion.Description));
  }
  return out;
}

}  // namespace

std::string RenderPerformance(const domain::PerformanceMetrics& metrics) {
  std::string out = style::SectionTitle.Render("Pipeline Performance") + "\n\n";
  out += summaryLines(metrics.Summary);
  out += '\n';
  out += tableHeader();
  out += '\n';
  for (const domain::PerformanceConnection& connection : metrics.Connections) {
    for (const domain::PipelinePerformance& pipeline : connection.Pipelines) {
      out += pipelineRow(pipeline);
    }
  }
  if (!metrics.TopSuggestions.empty()) out += suggestionSection(metrics.TopSuggestions);
  return out;
}

}  // namespace zelk::views
