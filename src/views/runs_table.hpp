// The run renderers: the runs table, the one-line summary of counts and success rate, and
// the detail page of one run. The table's columns and its window of rows are exported so
// that the dashboard's selectable table is the same table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.hpp"
#include "domain/run.hpp"
#include "domain/runs.hpp"
#include "views/table.hpp"

namespace zelk::views {

// Status, provider, repository, pipeline, branch, duration and age; titles bold, underlined,
// in colour 12, each row after a leading blank. Fitted to a narrow window (Table::FitTo), the
// names give up width and then columns leave.
const Table& RunsTable();
// One run's values in the columns of RunsTable.
Cells RunCells(const domain::PipelineRun& run, TimePoint now, bool color);
// RunsTable fitted to `fit`; in the wide view its names widen to the longest among `shown`.
Table FitRunsTable(domain::Runs shown, TimePoint now, const TableFit& fit);
// One row, leading blank included, no line break and no background.
std::string RunsTableRow(const domain::PipelineRun& run, TimePoint now, bool color);

// Gets each shown row's index in the list and its text, and returns what to draw for it (a
// highlighted row, for example).
using RowMarker = std::function<std::string(std::size_t index, std::string row)>;

// The header, the `count` runs from index `first`, each through `markRow`, "... and N more
// runs" when runs follow them, and, over the header, "... N more runs above" when runs come
// before them; "No pipeline runs found" for an empty list. No final line break. `table` is
// RunsTable or a fitting of it.
std::string RenderRunsWindow(domain::Runs runs, std::size_t first, std::size_t count, TimePoint now,
                             const Table& table, const RowMarker& markRow, bool color);

// The header and the first `limit` rows (every run when limit < 1), then the line of runs
// not shown; "No pipeline runs found" for an empty list. No final line break. The table is
// fitted to `width` columns (kAnyWidth: as it is described).
std::string RenderRunsTable(domain::Runs runs, std::int64_t limit, TimePoint now, bool color,
                            std::int64_t width = kAnyWidth);

// Gets a long text piece by piece, in order.
using TextSink = std::function<void(std::string_view piece)>;

// The same table handed to `sink` in pieces of some tens of kilobytes, so that a table of
// 100,000 runs (about 10 MB) is never held whole: its pages would be touched once only to be
// written and freed.
void RenderRunsTable(domain::Runs runs, std::int64_t limit, TimePoint now, bool color,
                     const TextSink& sink, std::int64_t width = kAnyWidth);

// The runs table for copying from: repository, pipeline and branch whole, each column as wide
// as its longest value among the rows shown, and the run's id last, ready for "zelk run".
std::string RenderWideRunsTable(domain::Runs runs, std::int64_t limit, TimePoint now, bool color);

// The figures of the summary line.
struct RunCounts {
  std::int64_t Total = 0;
  std::int64_t Running = 0;
  std::int64_t Succeeded = 0;
  std::int64_t Failed = 0;
  // Succeeded of the runs that succeeded or failed, in whole percent; 0 when none did.
  std::int64_t Rate = 0;
};
RunCounts CountRuns(domain::Runs runs);

// "Total: 3  │  Running: 1  │  Succeeded: 1  │  Failed: 1  │  Success rate: 50%".
std::string RenderSummary(const RunCounts& counts);
std::string RenderSummary(domain::Runs runs);
// The summary line for `width` columns: the full form where it fits (and for kAnyWidth),
// else the compact "3 runs │ 1 running │ 1 ok │ 1 failed │ 50%", in which every figure stays
// whole, with the middle counts leaving where even that is too wide; a window too narrow for
// "3 runs │ 50%" gets it cut with "…".
std::string RenderSummaryFor(const RunCounts& counts, std::int64_t width);

// Title, nine labelled fields and the jobs; ends with a line break.
std::string RenderRunDetail(const domain::PipelineRun& run, TimePoint now, bool color);

}  // namespace zelk::views
