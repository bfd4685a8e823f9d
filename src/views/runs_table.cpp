#include "views/runs_table.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/labels.hpp"

namespace zelk::views {

namespace {

std::string detailLine(std::string_view label, std::string_view value, bool color) {
  return fmt::format("  {} {}\n", style::DetailLabel.Render(fmt::format("{}:", label), color),
                     style::DetailValue.Render(value, color));
}

std::string emptyRunsTable(bool color) {
  return style::Dim.Render("No pipeline runs found", color);
}

// The line under a table with `below` runs left out after its last row; empty for none.
std::string moreRunsBelow(std::size_t below) {
  return below > 0 ? fmt::format("\n... and {} more runs", below) : "";
}

std::size_t rowsShown(const std::vector<domain::PipelineRun>& runs, std::int64_t limit) {
  return limit >= 1 ? std::min(runs.size(), static_cast<std::size_t>(limit)) : runs.size();
}

const Table& wideRunsTable() {
  static const Table table = [] {
    Table wide = RunsTable();
    for (Column& column : wide.columns) {
      if (column.truncate) column = {.title = column.title};  // as wide as its values
    }
    wide.columns.push_back({.title = "ID"});
    return wide;
  }();
  return table;
}

}  // namespace

const Table& RunsTable() {
  static const Table table{
      .columns = {{.title = "St", .width = 3},
                  {.title = "Src", .width = 4},
                  {.title = "Repository", .width = 25, .truncate = true},
                  {.title = "Pipeline", .width = 20, .truncate = true},
                  {.title = "Branch", .width = 15, .truncate = true},
                  {.title = "Duration", .width = 10},
                  {.title = "Age", .width = 10}},
      .rowIndent = " ",
      .padLastValue = false,
  };
  return table;
}

Cells RunCells(const domain::PipelineRun& run, TimePoint now, bool color) {
  return {StatusSymbol(run.Status, color),
          ProviderLabel(run.Provider, color),
          run.Repository.String(),
          run.Pipeline.String(),
          run.Branch.String(),
          FormatDurationMs(run.DurationMs),
          TimeAgo(run.UpdatedAtTime(), now)};
}

std::string RunsTableRow(const domain::PipelineRun& run, TimePoint now, bool color) {
  return RunsTable().Row(RunCells(run, now, color));
}

namespace {

const domain::PipelineRun& runAt(const std::vector<domain::PipelineRun>& runs, std::size_t i) {
  return runs[i];
}
const domain::PipelineRun& runAt(domain::RunRefs runs, std::size_t i) { return *runs[i]; }

// RenderRunsWindow over a list of runs or of pointers to runs.
template <class Runs>
std::string renderRunsWindow(const Runs& runs, std::size_t first, std::size_t count, TimePoint now,
                             const RowMarker& markRow, bool color) {
  if (runs.empty()) return emptyRunsTable(color);
  first = std::min(first, runs.size());
  const std::size_t end = std::min(runs.size(), first + count);
  std::string out;
  if (first > 0) out = fmt::format("... {} more runs above\n", first);
  out += RunsTable().Header(color);
  for (std::size_t i = first; i < end; ++i) {
    const std::string row = markRow(i, RunsTableRow(runAt(runs, i), now, color));
    if (i == first) {
      // Rows are padded to their columns, so the first tells the size of the others, give or
      // take colours and a longer last value: the table is sized once, not copied each time
      // it doubles (100,000 rows are about 10 MB).
      out.reserve(out.size() + (end - first) * (row.size() + 1) * 5 / 4);
    }
    out += '\n';
    out += row;
  }
  return out + moreRunsBelow(runs.size() - end);
}

}  // namespace

std::string RenderRunsWindow(const std::vector<domain::PipelineRun>& runs, std::size_t first,
                             std::size_t count, TimePoint now, const RowMarker& markRow,
                             bool color) {
  return renderRunsWindow(runs, first, count, now, markRow, color);
}

std::string RenderRunsWindow(domain::RunRefs runs, std::size_t first, std::size_t count,
                             TimePoint now, const RowMarker& markRow, bool color) {
  return renderRunsWindow(runs, first, count, now, markRow, color);
}

std::string RenderRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit,
                            TimePoint now, bool color) {
  return RenderRunsWindow(
      runs, 0, rowsShown(runs, limit), now, [](std::size_t, std::string row) { return row; },
      color);
}

std::string RenderWideRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit,
                                TimePoint now, bool color) {
  if (runs.empty()) return emptyRunsTable(color);
  std::vector<Cells> rows(rowsShown(runs, limit));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i] = RunCells(runs[i], now, color);
    rows[i].push_back(runs[i].ID.String());
  }
  const Table table = wideRunsTable().FittedTo(rows);
  std::string out = table.Header(color);
  for (const Cells& row : rows) {
    out += '\n';
    out += table.Row(row);
  }
  return out + moreRunsBelow(runs.size() - rows.size());
}

std::string RenderSummary(const std::vector<domain::PipelineRun>& runs) {
  return RenderSummary(domain::RefsOf(runs));
}

std::string RenderSummary(domain::RunRefs runs) {
  std::int64_t running = 0;
  std::int64_t succeeded = 0;
  std::int64_t failed = 0;
  std::int64_t rated = 0;
  for (const domain::PipelineRun* run : runs) {
    const domain::StatusClass status = domain::ClassifyStatus(run->Status);
    if (status == domain::StatusClass::Running) ++running;
    if (status == domain::StatusClass::Success) ++succeeded;
    if (status == domain::StatusClass::Failure) ++failed;
    // Cancelled runs are left out of this rate, unlike in the trends' rates.
    if (domain::CountsInRate(status, domain::RateBase::Decided)) ++rated;
  }
  std::int64_t rate = rated == 0 ? 0 : succeeded * 100 / rated;
  return fmt::format(
      "Total: {}  │  Running: {}  │  Succeeded: {}  │  Failed: {}  │  Success rate: {}%",
      runs.size(), running, succeeded, failed, rate);
}

std::string RenderRunDetail(const domain::PipelineRun& run, TimePoint now, bool color) {
  std::string out = style::SectionTitle.Render(
      fmt::format("  {} {}", StatusSymbol(run.Status, color), run.Pipeline), color);
  out += "\n\n";
  out += detailLine("Repository", run.Repository, color);
  out += detailLine("Branch", run.Branch, color);
  out += detailLine("Commit", run.CommitSha, color);
  out += detailLine("Trigger", run.Trigger, color);
  out += detailLine("Status", run.Status, color);
  out += detailLine("Duration", FormatDurationMs(run.DurationMs), color);
  out += detailLine("Age", TimeAgo(run.UpdatedAtTime(), now), color);
  out += detailLine("Provider", run.Provider, color);
  out += detailLine("URL", run.URL, color);
  if (!run.Jobs.empty()) {
    out += '\n';
    out += style::SectionTitle.Render("  Jobs", color);
    out += '\n';
    for (const domain::Job& job : run.Jobs) {
      out += fmt::format("    {} {}\n", StatusSymbol(job.Status, color), job.Name);
    }
  }
  return out;
}

}  // namespace zelk::views
