/*
 * Turns the runs of a commit into text: a table, a line for one status change and a closing
 * summary. The functions only build and return strings; the current time, the width and the use of
 * colour come from the caller. For the table, the runs are first cut to the row limit, then made
 * into cells, and the columns are fitted to those cells before the lines are rendered.
 */
#include "views/commit_watch.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "views/format.hpp"
#include "views/labels.hpp"
#include "views/table.hpp"

namespace zelk::views {
namespace {

// Built on the first call and shared by later ones. The highest leaveRank leaves first.
const Table& watchTable() {
  static const Table table{
      // On a narrow terminal the provider leaves first, then the pipeline, then the duration:
      // which runs are there, and which failed where, is what a watch is for.
      .columns =
          {{.title = "St", .width = 3},
           {.title = "Src", .width = 4, .leaveRank = 3},
           {.title = "Repository", .width = 25, .truncate = true, .minWidth = 12},
           {.title = "Pipeline", .width = 20, .truncate = true, .minWidth = 10, .leaveRank = 2},
           {.title = "Duration", .width = 10, .leaveRank = 1},
           {.title = "Failed jobs", .truncate = true, .minWidth = 11}},
      .rowIndent = " ",
      .padLastValue = false,
  };
  return table;
}

// A run still going reports no duration yet, so the time since it started says how long it
// has taken so far.
std::string durationSoFar(const domain::PipelineRun& run, TimePoint now) {
  // A finished run shows its reported duration, and so does one without a start time, since
  // subtracting a zero time would give a meaninglessly long span.
  if (domain::IsTerminal(run.Status) || IsZero(run.StartedAtTime())) {
    return FormatDurationMs(run.DurationMs);
  }
  return FormatDuration(now - run.StartedAtTime());
}

std::string failedJobs(const domain::PipelineRun& run) {
  std::string names;
  // A run that has not itself failed lists nothing, even if one of its jobs already has.
  if (!domain::IsFailure(run.Status)) return names;
  for (const domain::Job& job : run.Jobs) {
    if (!domain::IsFailure(job.Status)) continue;
    if (!names.empty()) names += ", ";
    names += job.Name.View();
  }
  return names;
}

}  // namespace

std::string RenderWatchTable(domain::Runs runs, TimePoint now, std::int64_t width,
                             std::size_t maxRows, bool color) {
  // The "more runs" line takes one of the allowed rows. With maxRows 10 and 12 runs, 9 are shown
  // and the line counts 3; with exactly 10 runs all are shown.
  const std::size_t shown = maxRows > 0 && runs.size() > maxRows ? maxRows - 1 : runs.size();
  std::vector<Cells> rows;
  for (std::size_t i = 0; i < shown; ++i) {
    const domain::PipelineRun& run = runs[i];
    rows.push_back({StatusSymbol(run.Status, color), ProviderLabel(run.Provider, color),
                    run.Repository.String(), run.Pipeline.String(), durationSoFar(run, now),
                    failedJobs(run)});
  }
  // Only the rows shown take part in the fitting, so a long name among the runs left out has no
  // effect on the columns.
  std::string out = RenderTableLines(watchTable().FittedTo(rows).FitTo(width), rows, color);
  if (shown < runs.size()) out += fmt::format("... and {} more runs\n", runs.size() - shown);
  return out;
}

std::string RenderStatusChange(std::string_view time, const domain::PipelineRun& run,
                               std::string_view before) {
  return fmt::format("{} {} {} {} {} -> {}", time, run.Provider.View(), run.Repository.View(),
                     run.Pipeline.View(), before, run.Status);
}

std::string RenderWatchSummary(domain::Runs runs) {
  // Seeded with zeros to fix the order of the usual statuses; those still at zero are skipped when
  // printing.
  std::vector<std::pair<std::string, std::size_t>> counts{
      {"success", 0}, {"failure", 0}, {"cancelled", 0}};
  for (const domain::PipelineRun& run : runs) {
    auto found = std::ranges::find(counts, run.Status, &std::pair<std::string, std::size_t>::first);
    // Inserting may move the vector's elements, so the iterator is replaced by the one insert
    // returns before it is counted up.
    if (found == counts.end()) found = counts.insert(counts.end(), {run.Status.String(), 0});
    ++found->second;
  }
  std::string out = fmt::format("{} {}", runs.size(), runs.size() == 1 ? "run" : "runs");
  // The colon comes before the first status printed and commas before the others, so no runs gives
  // "0 runs" without a colon.
  std::string_view separator = ": ";
  for (const auto& [status, count] : counts) {
    if (count == 0) continue;
    out += fmt::format("{}{} {}", separator, count, status);
    separator = ", ";
  }
  return out;
}

}  // namespace zelk::views
