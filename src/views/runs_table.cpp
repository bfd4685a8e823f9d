#include "views/runs_table.hpp"

#include <fmt/format.h>

#include "style/palette.hpp"
#include "style/width.hpp"
#include "views/format.hpp"
#include "views/labels.hpp"

namespace zelk::views {

namespace {

using style::PadRight;

constexpr style::Style kTableHeader = style::Style().Bold().Underline().Foreground(12);

std::string detailLine(std::string_view label, std::string_view value) {
  return fmt::format("  {} {}\n", style::DetailLabel.Render(fmt::format("{}:", label)),
                     style::DetailValue.Render(value));
}

}  // namespace

std::string RunsTableHeader() {
  return kTableHeader.Render(fmt::format("{} {} {} {} {} {} {}", PadRight("St", 3),
                                         PadRight("Src", 4), PadRight("Repository", 25),
                                         PadRight("Pipeline", 20), PadRight("Branch", 15),
                                         PadRight("Duration", 10), PadRight("Age", 10)));
}

std::string RunsTableRow(const domain::PipelineRun& run, TimePoint now) {
  return fmt::format(
      " {} {} {} {} {} {} {}", PadRight(StatusSymbol(run.Status), 3),
      PadRight(ProviderLabel(run.Provider), 4), PadRight(Truncate(run.Repository, 25), 25),
      PadRight(Truncate(run.Pipeline, 20), 20), PadRight(Truncate(run.Branch, 15), 15),
      PadRight(FormatDurationMs(run.DurationMs), 10), TimeAgo(run.UpdatedAtTime(), now));
}

std::string MoreRunsLine(std::size_t hiddenRuns) {
  return fmt::format("... and {} more runs", hiddenRuns);
}

std::string RenderRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit) {
  return RenderRunsTable(runs, limit, Now());
}

std::string RenderRunsTable(const std::vector<domain::PipelineRun>& runs, std::int64_t limit,
                            TimePoint now) {
  if (runs.empty()) return style::Dim.Render("No pipeline runs found");
  std::size_t shown = runs.size();
  if (limit >= 1 && static_cast<std::size_t>(limit) < runs.size()) {
    shown = static_cast<std::size_t>(limit);
  }
  std::string out = RunsTableHeader();
  for (std::size_t i = 0; i < shown; ++i) {
    out += '\n';
    out += RunsTableRow(runs[i], now);
  }
  if (shown < runs.size()) {
    out += '\n';
    out += MoreRunsLine(runs.size() - shown);
  }
  return out;
}

std::string RenderSummary(const std::vector<domain::PipelineRun>& runs) {
  std::int64_t running = 0;
  std::int64_t succeeded = 0;
  std::int64_t failed = 0;
  for (const domain::PipelineRun& run : runs) {
    if (run.Status == "running") ++running;
    if (run.Status == "success") ++succeeded;
    if (run.Status == "failure") ++failed;
  }
  std::int64_t finished = succeeded + failed;
  std::int64_t rate = finished == 0 ? 0 : succeeded * 100 / finished;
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
