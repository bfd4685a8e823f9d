#include "views/job_table.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "domain/job_time.hpp"
#include "style/palette.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/labels.hpp"
#include "views/table.hpp"

namespace zelk::views {

namespace {

using std::chrono::milliseconds;

constexpr std::int64_t kLongestName = 30;
// However narrow the window, a bar keeps enough cells to tell early jobs from late ones.
constexpr std::int64_t kShortestBar = 10;

// The job's instants, where they read.
struct JobSpan {
  std::optional<TimePoint> Start;
  std::optional<TimePoint> End;
};

JobSpan spanOf(const domain::Job& job) {
  JobSpan span;
  if (const TimePoint start = domain::ParseTimestamp(job.StartedAt); !IsZero(start)) {
    span.Start = start;
    if (const std::optional<std::int64_t> ms = domain::JobDurationMs(job)) {
      span.End = start + milliseconds(*ms);
    }
  }
  return span;
}

// The run's time line: from its start (or, when that does not read, its first job's) to the
// latest of its own end and its jobs' last updates. No start at all: no time line.
struct Timeline {
  std::optional<TimePoint> Start;
  std::int64_t LengthMs = 0;

  std::int64_t msAt(TimePoint t) const {
    return std::chrono::floor<milliseconds>(t - *Start).count();
  }
};

Timeline timelineOf(const domain::PipelineRun& run, const std::vector<JobSpan>& spans) {
  Timeline timeline;
  if (const TimePoint started = run.StartedAtTime(); !IsZero(started)) {
    timeline.Start = started;
  } else {
    for (const JobSpan& span : spans) {
      if (span.Start) timeline.Start = std::min(timeline.Start.value_or(*span.Start), *span.Start);
    }
  }
  if (!timeline.Start) return timeline;
  timeline.LengthMs = std::max<std::int64_t>(run.DurationMs, 0);
  for (const JobSpan& span : spans) {
    if (span.End) timeline.LengthMs = std::max(timeline.LengthMs, timeline.msAt(*span.End));
  }
  return timeline;
}

// "+0s", "+1m 5s": where the job began within the run.
std::string startOffset(const JobSpan& span, const Timeline& timeline) {
  if (!span.Start || !timeline.Start) return "-";
  const std::int64_t ms = timeline.msAt(*span.Start);
  if (ms < 0) return "-" + FormatDurationMs(-ms);
  return ms < 1000 ? "+0s" : "+" + FormatDurationMs(ms);
}

// Blanks up to the cell in which the job began, then a block for each cell it ran in, at
// least one.
std::string bar(const JobSpan& span, const Timeline& timeline, std::int64_t cells) {
  if (!span.Start || !span.End || !timeline.Start || timeline.LengthMs <= 0) return "";
  const std::int64_t length = timeline.LengthMs;
  const std::int64_t begin = std::clamp<std::int64_t>(timeline.msAt(*span.Start), 0, length);
  const std::int64_t end = std::clamp<std::int64_t>(timeline.msAt(*span.End), begin, length);
  const std::int64_t from = std::min(begin * cells / length, cells - 1);
  const std::int64_t to = std::max((end * cells + length - 1) / length, from + 1);
  std::string out(static_cast<std::size_t>(from), ' ');
  for (std::int64_t i = from; i < to; ++i) out += "█";
  return out;
}

constexpr std::string_view kSkipped = "skipped";

// A skipped job has a symbol of its own here; every other status keeps the usual one.
std::string jobSymbol(std::string_view status, bool color) {
  if (status == kSkipped) return style::StatusUnknown.Render("⊘", color);
  return StatusSymbol(status, color);
}

// The columns fitted to `width`, the bars' column at its narrowest: narrowed, the job's name
// gives up width, then the start leaves, then the duration.
Table jobTable(const std::vector<Cells>& rows, std::int64_t width) {
  Table table = Table{.columns = {{.title = "St", .width = 3},
                                  {.title = "Job", .truncate = true, .minWidth = 8},
                                  {.title = "Duration", .width = 10, .leaveRank = 1},
                                  {.title = "Start", .width = 10, .leaveRank = 2},
                                  {.title = "When", .width = kShortestBar}},
                      .headerIndent = "    ",
                      .rowIndent = "    ",
                      .padLastValue = false}
                    .FittedTo(rows);
  table.columns[1].width = std::min(table.columns[1].width, kLongestName);
  return table.FitTo(width);
}

}  // namespace

std::string RenderJobTable(const domain::PipelineRun& run, std::int64_t width, bool color) {
  if (run.Jobs.empty()) return "";
  std::vector<JobSpan> spans;
  for (const domain::Job& job : run.Jobs) spans.push_back(spanOf(job));
  const Timeline timeline = timelineOf(run, spans);

  std::vector<Cells> rows;
  for (std::size_t i = 0; i < run.Jobs.size(); ++i) {
    const domain::Job& job = run.Jobs[i];
    const std::optional<std::int64_t> ms = domain::JobDurationMs(job);
    // A failed job's row is drawn whole in the failure style, so its symbol goes uncoloured.
    const bool failed = domain::IsFailure(job.Status);
    rows.push_back({failed ? StatusSymbol(job.Status, false) : jobSymbol(job.Status, color),
                    job.Name.String(), ms ? FormatDurationMs(*ms) : "-",
                    startOffset(spans[i], timeline), ""});
  }
  Table table = jobTable(rows, width);
  // The bars take what the other columns leave of the width; their title is all the header
  // pads, so that it ends there like the rows.
  const std::int64_t cells = kShortestBar + std::max<std::int64_t>(width - table.LineWidth(), 0);
  table.columns.back().width = style::VisibleLength(table.columns.back().title);

  std::string out = style::SectionTitle.Render("  Job timeline", color) + "\n";
  out += table.Header(color);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A skipped job never ran, whatever times the service gives it.
    if (run.Jobs[i].Status != kSkipped) rows[i].back() = bar(spans[i], timeline, cells);
    std::string row = table.Row(rows[i]);
    // A job without a bar ends at its start column, not in the blanks that pad it.
    row.erase(row.find_last_not_of(' ') + 1);
    out += '\n';
    out += domain::IsFailure(run.Jobs[i].Status) ? style::StatusFailure.Render(row, color) : row;
  }
  return out + "\n";
}

}  // namespace zelk::views
