#include "views/runs_table.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <utility>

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

std::size_t rowsShown(domain::Runs runs, std::int64_t limit) {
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
  // Narrowed, the names give up width first; then the columns leave in the order of
  // their ranks: the provider label, the branch, the pipeline, the duration, the age. The
  // status and the repository always stay.
  static const Table table{
      .columns =
          {{.title = "St", .width = 3},
           {.title = "Src", .width = 4, .leaveRank = 5},
           {.title = "Repository", .width = 25, .truncate = true, .minWidth = 12},
           {.title = "Pipeline", .width = 20, .truncate = true, .minWidth = 10, .leaveRank = 3},
           {.title = "Branch", .width = 15, .truncate = true, .minWidth = 8, .leaveRank = 4},
           {.title = "Duration", .width = 10, .leaveRank = 2},
           {.title = "Age", .width = 10, .leaveRank = 1}},
      .rowIndent = " ",
      .padLastValue = false,
  };
  return table;
}

namespace {

// The runs table's columns, in order.
enum RunColumn : std::size_t {
  kStatusColumn,
  kProviderColumn,
  kRepositoryColumn,
  kPipelineColumn,
  kBranchColumn,
  kDurationColumn,
  kAgeColumn,
  kRunColumns
};

// Appends the run's value in `column`, as it reads before being cut and padded.
void appendRunValue(std::string& out, const domain::PipelineRun& run, RunColumn column,
                    TimePoint now, bool color) {
  switch (column) {
    case kStatusColumn:
      out += StatusSymbolView(run.Status, color);
      return;
    case kProviderColumn:
      out += ProviderLabelView(run.Provider, color);
      return;
    case kRepositoryColumn:
      out += run.Repository.View();
      return;
    case kPipelineColumn:
      out += run.Pipeline.View();
      return;
    case kBranchColumn:
      out += run.Branch.View();
      return;
    case kDurationColumn:
      AppendDurationMs(out, run.DurationMs);
      return;
    case kAgeColumn:
    case kRunColumns:
      break;
  }
  AppendTimeAgo(out, run.UpdatedAtTime(), now);
}

template <class Each>
void forEachRunColumn(const Each& each) {
  for (std::size_t column = 0; column < kRunColumns; ++column) {
    each(static_cast<RunColumn>(column));
  }
}

// One row of `table` (RunsTable or a fitting of it), leading blank included, appended to
// `out` value by value.
void appendRunsTableRow(std::string& out, const Table& table, const domain::PipelineRun& run,
                        TimePoint now, bool color) {
  RowWriter row(table, out);
  forEachRunColumn([&](RunColumn column) { appendRunValue(row.Next(), run, column, now, color); });
  row.End();
}

}  // namespace

Cells RunCells(const domain::PipelineRun& run, TimePoint now, bool color) {
  Cells cells(kRunColumns);
  forEachRunColumn(
      [&](RunColumn column) { appendRunValue(cells[column], run, column, now, color); });
  return cells;
}

Table FitRunsTable(domain::Runs shown, TimePoint now, const TableFit& fit) {
  std::vector<Cells> rows;
  if (fit.Wide) {
    // Lengths only: colour never changes how many characters a value shows.
    for (const domain::PipelineRun& run : shown) rows.push_back(RunCells(run, now, false));
  }
  return RunsTable().Fit(fit, rows);
}

std::string RunsTableRow(const domain::PipelineRun& run, TimePoint now, bool color) {
  std::string row;
  appendRunsTableRow(row, RunsTable(), run, now, color);
  return row;
}

namespace {

// How much of a long table is handed on at a time: small enough to stay in the cache and to
// be written before the next piece reuses the buffer.
constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;

// Rows whose texts are asked for ahead of the row being written. A long list's texts lie in a
// response body far larger than the cache, last read while it was decoded, so a row's first
// read of each would wait for memory; asked for a few rows early, they are there when needed
// (a fifth of the table's time at 100,000 rows).
constexpr std::size_t kRowsAhead = 8;

// A row's texts lie together as the service sends them: the provider, repository, pipeline and
// branch side by side, the status and the time of the last update further on. (Written out:
// GCC drops prefetches made in a loop over a list of the texts.)
void prefetchTexts(const domain::PipelineRun& run) {
  __builtin_prefetch(run.Provider.data());
  __builtin_prefetch(run.Branch.data());
  __builtin_prefetch(run.Status.data());
  __builtin_prefetch(run.UpdatedAt.data());
}

// The window of RenderRunsWindow appended to `out`, each row by `appendRow(out, index)`. With
// a sink, `out` is handed to it and emptied whenever it holds a piece, and once at the end;
// without, it grows to the whole table.
template <class AppendRow>
void renderRunsWindow(std::string& out, domain::Runs runs, std::size_t first, std::size_t count,
                      const Table& table, bool color, const AppendRow& appendRow,
                      const TextSink* sink) {
  if (runs.empty()) {
    out += emptyRunsTable(color);
  } else {
    first = std::min(first, runs.size());
    const std::size_t end = std::min(runs.size(), first + count);
    if (first > 0) fmt::format_to(std::back_inserter(out), "... {} more runs above\n", first);
    out += table.Header(color);
    if (sink != nullptr) out.reserve(kPieceBytes * 5 / 4);
    for (std::size_t i = first; i < end; ++i) {
      if (i + kRowsAhead < end) prefetchTexts(runs[i + kRowsAhead]);
      const std::size_t rowStart = out.size();
      out += '\n';
      appendRow(out, i);
      if (sink != nullptr) {
        if (out.size() < kPieceBytes) continue;
        (*sink)(out);
        out.clear();
      } else if (i == first) {
        // Rows are padded to their columns, so the first tells the size of the others, give
        // or take colours and a longer last value: the table is sized once, not copied each
        // time it doubles (100,000 rows are about 10 MB).
        out.reserve(out.size() + (end - first) * (out.size() - rowStart) * 5 / 4);
      }
    }
    out += moreRunsBelow(runs.size() - end);
  }
  if (sink != nullptr) (*sink)(out);
}

// RenderRunsTable into `out`, through `sink` when there is one.
void renderRunsTable(std::string& out, domain::Runs runs, std::int64_t limit, TimePoint now,
                     bool color, std::int64_t width, const TextSink* sink) {
  const Table table = RunsTable().FitTo(width);
  renderRunsWindow(
      out, runs, 0, rowsShown(runs, limit), table, color,
      [&](std::string& text, std::size_t i) {
        appendRunsTableRow(text, table, runs[i], now, color);
      },
      sink);
}

}  // namespace

std::string RenderRunsWindow(domain::Runs runs, std::size_t first, std::size_t count, TimePoint now,
                             const Table& table, const RowMarker& markRow, bool color) {
  std::string out;
  renderRunsWindow(
      out, runs, first, count, table, color,
      [&](std::string& text, std::size_t i) {
        std::string row;
        appendRunsTableRow(row, table, runs[i], now, color);
        text += markRow(i, std::move(row));
      },
      nullptr);
  return out;
}

std::string RenderRunsTable(domain::Runs runs, std::int64_t limit, TimePoint now, bool color,
                            std::int64_t width) {
  std::string out;
  renderRunsTable(out, runs, limit, now, color, width, nullptr);
  return out;
}

void RenderRunsTable(domain::Runs runs, std::int64_t limit, TimePoint now, bool color,
                     const TextSink& sink, std::int64_t width) {
  std::string piece;
  renderRunsTable(piece, runs, limit, now, color, width, &sink);
}

std::string RenderWideRunsTable(domain::Runs runs, std::int64_t limit, TimePoint now, bool color) {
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

RunCounts CountRuns(domain::Runs runs) {
  RunCounts counts{.Total = static_cast<std::int64_t>(runs.size())};
  std::int64_t rated = 0;
  for (const domain::PipelineRun& run : runs) {
    const domain::StatusClass status = domain::ClassifyStatus(run.Status);
    if (status == domain::StatusClass::Running) ++counts.Running;
    if (status == domain::StatusClass::Success) ++counts.Succeeded;
    if (status == domain::StatusClass::Failure) ++counts.Failed;
    // Cancelled runs are left out of this rate, unlike in the trends' rates.
    if (domain::CountsInRate(status, domain::RateBase::Decided)) ++rated;
  }
  counts.Rate = rated == 0 ? 0 : counts.Succeeded * 100 / rated;
  return counts;
}

std::string RenderSummary(const RunCounts& counts) {
  return fmt::format(
      "Total: {}  │  Running: {}  │  Succeeded: {}  │  Failed: {}  │  Success rate: {}%",
      counts.Total, counts.Running, counts.Succeeded, counts.Failed, counts.Rate);
}

std::string RenderSummary(domain::Runs runs) { return RenderSummary(CountRuns(runs)); }

std::string RenderSummaryFor(const RunCounts& counts, std::int64_t width) {
  std::string full = RenderSummary(counts);
  if (width <= kAnyWidth || style::DisplayWidth(full) <= width) return full;
  // Narrower still, the running, succeeded and failed counts leave in that order; the total
  // and the rate stay.
  std::vector<std::string> figures{
      fmt::format("{} runs", counts.Total), fmt::format("{} running", counts.Running),
      fmt::format("{} ok", counts.Succeeded), fmt::format("{} failed", counts.Failed),
      fmt::format("{}%", counts.Rate)};
  std::string compact = fmt::format("{}", fmt::join(figures, " │ "));
  while (figures.size() > 2 && style::DisplayWidth(compact) > width) {
    figures.erase(figures.begin() + 1);
    compact = fmt::format("{}", fmt::join(figures, " │ "));
  }
  return style::FitLine(compact, width);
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
