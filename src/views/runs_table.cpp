#include "views/runs_table.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/labels.hpp"

namespace zelk::views {

namespace {

std::string detailLine(std::string_view label, std::string_view value) {
  return fmt::format("  {} {}\n", style::DetailLabel.Render(fmt::format("{}:", label)),
                     style::DetailValue.Render(value));
}

std::string emptyRunsTable() { return style::Dim.Render("No pipeline runs found"); }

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

Cells RunCells(const domain::PipelineRun& run, TimePoint now) {
  return {StatusSymbol(run.Status),
          ProviderLabel(run.Provider),
          run.Repository.String(),
          run.Pipeline.String(),
          run.Branch.String(),
          FormatDurationMs(run.DurationMs),
          TimeAgo(run.UpdatedAtTime(), now)};
}

std::string RunsTableRow(const domain::PipelineRun& run, TimePoint now) {
  return RunsTable().Row(RunCells(run, now));
}

std::string RenderRunsWindow(const std::vector<domain::PipelineRun>& runs, std::size_t first,
                             std::size_t count, TimePoint now, const RowMarker& markRow) {
  if (runs.empty()) return emptyRunsTable();
  first = std::min(first, runs.size());
  const std::size_t end = std::min(runs.size(), first + count);
  std::string out;
  if (first > 0) out = fmt::format("... {} more runs above\n", first);
  out += RunsTable().Header();
  for (std::size_t i = first; i < end; ++i) {
    out += '\n';
    out += markRow(i, RunsTableRow(runs[i], now));
  }
  return out + moreRunsBelow(runs.size() - end);
}

std::string RenderRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit) {
  return RenderRunsTable(runs, limit, Now());
}

std::string RenderRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit,
                            TimePoint now) {
  return RenderRunsWindow(runs, 0, rowsShown(runs, limit), now,
                          [](std::size_t, std::string row) { return row; });
}

std::string RenderWideRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit) {
  return RenderWideRunsTable(runs, limit, Now());
}

std::string RenderWideRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit,
                                TimePoint now) {
  if (runs.empty()) return emptyRunsTable();
  std::vector<Cells> rows(rowsShown(runs, limit));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i] = RunCells(runs[i], now);
    rows[i].push_back(runs[i].ID.String());
  }
  const Table table = wideRunsTable().FittedTo(rows);
  std::string out = table.Header();
  for (const Cells& row : rows) {
    out += '\n';
    out += table.Row(row);
  }
  return out + moreRunsBelow(runs.size() - rows.size());
}

std::string RenderSummary(const std::vector<domain::PipelineRun>& runs) {
  std::int64_t running = 0;
  std::int64_t succeeded = 0;
  std::int64_t failed = 0;
  std::int64_t rated = 0;
  for (const domain::PipelineRun& run : runs) {
    const domain::StatusClass status = domain::ClassifyStatus(run.Status);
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

std::string RenderRunDetail(const domain::PipelineRun& run) { return RenderRunDetail(run, Now()); }

std::string RenderRunDetail(const domain::PipelineRun& run, TimePoint now) {
  std::string out =
      style::SectionTitle.Render(fmt::format("  {} {}", StatusSymbol(run.Status), run.Pipeline));
  out += "\n\n";
  out += detailLine("Repository", run.Repository);
  out += detailLine("Branch", run.Branch);
  out += detailLine("Commit", run.CommitSha);
  out += detailLine("Trigger", run.Trigger);
  out += detailLine("Status", run.Status);
  out += detailLine("Duration", FormatDurationMs(run.DurationMs));
  out += detailLine("Age", TimeAgo(run.UpdatedAtTime(), now));
  out += detailLine("Provider", run.Provider);
  out += detailLine("URL", run.URL);
  if (!run.Jobs.empty()) {
    out += '\n';
    out += style::SectionTitle.Render("  Jobs");
    out += '\n';
    for (const domain::Job& job : run.Jobs) {
      out += fmt::format("    {} {}\n", StatusSymbol(job.Status), job.Name);
    }
  }
  return out;
}

}  // namespace zelk::views
