#include "views/insights_report.hpp"

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "style/palette.hpp"
#include "views/format.hpp"
#include "views/table.hpp"

namespace zelk::views {

namespace {

// "repository/pipeline", as the performance report names a pipeline. Narrowed, the names
// give up width first, the pipeline's down to a little more than the job's.
Column pipelineColumn() {
  return Column{.title = "Pipeline", .width = 36, .truncate = true, .minWidth = 16};
}
Column jobColumn() { return Column{.title = "Job", .width = 17, .truncate = true, .minWidth = 10}; }

// A right-aligned figure; one with a leave rank leaves when even the narrowed names do not
// fit, the highest rank first.
Column figure(std::string_view title, std::int64_t width, int leaveRank = 0) {
  return Column{
      .title = std::string(title), .width = width, .align = Align::Right, .leaveRank = leaveRank};
}

// The widest section, the slowest jobs, takes 80 columns. A row ends at its last character:
// the last column is right-aligned, or, for the flaky pipelines, as wide as its title.
Table sectionTable(std::vector<Column> columns) {
  const bool lastAlignsLeft = columns.back().align == Align::Left;
  return Table{.columns = std::move(columns),
               .headerIndent = "  ",
               .rowIndent = "  ",
               .padLastValue = !lastAlignsLeft};
}

std::string pipelineName(const auto& entry) {
  return fmt::format("{}/{}", entry.Repository, entry.Pipeline);
}

// The title, then the table of `entries` fitted to the room, or, when there are none,
// `empty` in Dim.
template <class Entry, class CellsOf>
std::string section(std::string_view title, const Table& table, const std::vector<Entry>& entries,
                    std::string_view empty, CellsOf cellsOf, const TableFit& fit, bool color) {
  std::string out = style::SectionTitle.Render(fmt::format("  {}", title), color);
  out += "\n\n";
  if (entries.empty()) return out + style::Dim.Render(fmt::format("  {}", empty), color);
  std::vector<Cells> rows;
  for (const Entry& entry : entries) rows.push_back(cellsOf(entry));
  std::string lines = RenderTableLines(table.Fit(fit, rows), rows, color);
  lines.pop_back();  // the section ends at its last row
  return out + lines;
}

std::string flakySection(const std::vector<domain::FlakyPipeline>& flaky, TimePoint now,
                         const TableFit& fit, bool color) {
  static const Table table =
      sectionTable({pipelineColumn(), figure("Commits", 8), figure("Runs", 6, 1),
                    Column{.title = "Last seen", .width = 9}});
  return section(
      "Flaky pipelines", table, flaky, "No run failed and then passed on the same commit.",
      [&](const domain::FlakyPipeline& entry) {
        return Cells{pipelineName(entry), fmt::format("{}", entry.Commits),
                     fmt::format("{}", entry.Runs), TimeAgo(entry.LastSeenTime, now)};
      },
      fit, color);
}

std::string failingSection(const std::vector<domain::FailingJob>& jobs, const TableFit& fit,
                           bool color) {
  static const Table table =
      sectionTable({pipelineColumn(), jobColumn(), figure("Failed", 7), figure("Share", 7, 1)});
  return section(
      "Failing jobs", table, jobs, "No job failed.",
      [](const domain::FailingJob& entry) {
        return Cells{pipelineName(entry), entry.Job, fmt::format("{}", entry.FailedRuns),
                     fmt::format("{:.1f}%", entry.Share * 100)};
      },
      fit, color);
}

std::string slowestSection(const std::vector<domain::SlowJob>& jobs, const TableFit& fit,
                           bool color) {
  static const Table table = sectionTable({pipelineColumn(), jobColumn(), figure("Median", 8),
                                           figure("P95", 8, 1), figure("Runs", 5, 2)});
  return section(
      "Slowest jobs", table, jobs, "No job has both a start and an end time.",
      [](const domain::SlowJob& entry) {
        return Cells{pipelineName(entry), entry.Job, FormatDurationMs(entry.MedianMs),
                     FormatDurationMs(entry.P95Ms), fmt::format("{}", entry.Runs)};
      },
      fit, color);
}

std::string slowingSection(const std::vector<domain::SlowingPipeline>& pipelines,
                           const TableFit& fit, bool color) {
  static const Table table = sectionTable(
      {pipelineColumn(), figure("6 days", 10, 1), figure("Last 24h", 10), figure("Change", 8)});
  return section(
      "Slowing down", table, pipelines, "No pipeline got 20% slower over the last 24 hours.",
      [](const domain::SlowingPipeline& entry) {
        return Cells{pipelineName(entry), FormatDurationMs(entry.BaselineMedianMs),
                     FormatDurationMs(entry.RecentMedianMs),
                     fmt::format("{:+.1f}%", entry.ChangePercent)};
      },
      fit, color);
}

}  // namespace

std::string RenderInsights(const domain::Insights& insights, TimePoint now, bool color,
                           const TableFit& fit) {
  return flakySection(insights.Flaky, now, fit, color) + "\n\n" +
         failingSection(insights.FailingJobs, fit, color) + "\n\n" +
         slowestSection(insights.SlowestJobs, fit, color) + "\n\n" +
         slowingSection(insights.SlowingDown, fit, color);
}

}  // namespace zelk::views
