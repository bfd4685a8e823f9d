// The screen drawn from the model: header box, the current screen's blocks (or the help), and
// the status bar (or the filter prompt). A screen taller than the window scrolls between the
// header and the status bar, which always stay in view.
#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "dashboard/help_overlay.hpp"
#include "dashboard/keymap.hpp"
#include "dashboard/model.hpp"
#include "dashboard/query_prompt.hpp"
#include "domain/insights.hpp"
#include "style/background.hpp"
#include "style/palette.hpp"
#include "style/style.hpp"
#include "style/width.hpp"
#include "views/cost_report.hpp"
#include "views/dora_report.hpp"
#include "views/failures.hpp"
#include "views/insights_report.hpp"
#include "views/job_table.hpp"
#include "views/performance_report.hpp"
#include "views/runs_table.hpp"
#include "views/status_bar.hpp"
#include "views/trends.hpp"

namespace zelk::dashboard {

namespace {

constexpr style::Style kSelectedRow = style::Style().Background(237);
// On a light background the dark grey would be hard to read red labels on.
constexpr style::Style kSelectedRowOnLight = style::Style().Background(253);

// The header box (three rows), the blank line, the summary, the blank line, the blank line
// and the status bar take 8 rows, and the table's column titles and the line counting the
// runs below take 2 more; the table gets the rest.
constexpr std::int64_t kRowsAroundTable = 10;
// The blank lines under the header and above the status bar, left out in a window lower than
// kLowWindow rows, where they would take the place of the table's rows.
constexpr std::int64_t kGapLines = 2;
constexpr std::int64_t kLowWindow = 12;
constexpr std::int64_t kStatusLines = 1;
// The header box's border and padding take three columns on either side of the title.
constexpr std::int64_t kTitleMargin = 6;
// Colour never changes how many lines a block takes, so what is drawn only to be measured is
// drawn without it.
constexpr bool kLinesOnly = false;

std::int64_t lineCount(std::string_view text) {
  return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

std::string headerBlock(const Model& model, bool color) {
  std::string title = "Pipeline Dashboard";
  if (model.loading) title += "  (refreshing...)";
  if (model.err) title += "  " + style::ErrorText.Render(model.err->Text(), color);
  for (const std::string& warning : model.filterWarnings) {
    title += "  " + style::ErrorText.Render(warning, color);
  }
  if (model.unseenFailures > 0) {
    title += "  " +
             style::ErrorText.Render(fmt::format("{} new failure(s)", model.unseenFailures), color);
  }
  const auto boxWidth = static_cast<int>(
      std::clamp<std::int64_t>(model.width - 4, 0, std::numeric_limits<int>::max()));
  // Cut rather than wrapped: a longer box would push the status bar off the screen.
  return style::Header.Width(boxWidth).Render(
      style::FitLine(title, std::max<std::int64_t>(model.width - kTitleMargin, 1)), color);
}

// The selected row stands out by its background; without colour, where there is none, by
// reverse video.
std::string selectedRow(const std::string& row, bool color) {
  if (!color) return style::Reversed(row);
  const bool light = style::CurrentBackground() == style::Background::Light;
  return (light ? kSelectedRowOnLight : kSelectedRow).Render(row, color);
}

// A report and, one empty line under it, the way back.
std::vector<std::string> withBackLine(std::string report, bool color) {
  return {std::move(report), style::Muted.Render("\n  [esc] back", color)};
}

// A service report when it has arrived, the plain loading text until then.
template <class Metrics, class Render>
std::vector<std::string> reportBlocks(const std::shared_ptr<const Metrics>& metrics, Render render,
                                      const char* loadingText, bool color) {
  return withBackLine(metrics ? render(*metrics) : std::string(loadingText), color);
}

// The detail of the selected run and its jobs in time, when the selection is in the list.
std::vector<std::string> detailBlocks(const Model& model, const domain::SelectedRuns& list,
                                      TimePoint now, bool color) {
  std::vector<std::string> blocks;
  if (model.selectedIdx >= 0 && model.selectedIdx < static_cast<std::int64_t>(list->size())) {
    const domain::PipelineRun& run = (*list)[static_cast<std::size_t>(model.selectedIdx)];
    blocks.push_back(views::RenderRunDetail(run, now, color));
    if (std::string jobs = views::RenderJobTable(run, model.width, color); !jobs.empty()) {
      blocks.push_back(std::move(jobs));
    }
  }
  blocks.push_back(style::Muted.Render("  [esc] back  [o] open in browser", color));
  return blocks;
}

// The room the reports' tables are fitted to: the window's width.
views::TableFit reportFit(const Model& model) {
  return {.Width = model.width, .Wide = model.wideView};
}

std::vector<std::string> tableBlocks(const Model& model, TimePoint now, bool color) {
  if (!model.runsReceived) return {style::Muted.Render("Loading runs...", color)};
  std::vector<std::string> blocks{views::RenderSummaryFor(model.counts, model.width), ""};
  if (!model.query.empty()) blocks.push_back(RenderQueryLine(model));
  blocks.push_back(model.renderSelectableTable(model.visibleRuns->Runs(), now, color));
  return blocks;
}

std::vector<std::string> screenBlocks(const Model& model, TimePoint now, bool color) {
  if (model.helpShown) return {RenderHelp(model.currentView, color)};
  const domain::SelectedRuns& list = model.visibleRuns;
  switch (model.currentView) {
    case ViewMode::Table:
      return tableBlocks(model, now, color);
    case ViewMode::Detail:
      return detailBlocks(model, list, now, color);
    case ViewMode::Trends:
      return {views::RenderTrends(views::CalculateTrends(model.runHistory->Runs(), now), color)};
    case ViewMode::Notifications:
      return {views::RenderNotifications(views::FailureSummary24h(model.runHistory->Runs(), now),
                                         now, color)};
    case ViewMode::DORA:
      return reportBlocks(
          model.doraMetrics,
          [color](const domain::DORAMetrics& metrics) { return views::RenderDORA(metrics, color); },
          "  Loading DORA metrics...", color);
    case ViewMode::Costs:
      return reportBlocks(
          model.costMetrics,
          [&](const domain::CostMetrics& metrics) {
            return views::RenderCosts(metrics, color, reportFit(model));
          },
          "  Loading cost metrics...", color);
    case ViewMode::Performance:
      return reportBlocks(
          model.perfMetrics,
          [&](const domain::PerformanceMetrics& metrics) {
            return views::RenderPerformance(metrics, color, reportFit(model));
          },
          "  Loading performance metrics...", color);
    case ViewMode::Insights:
      return withBackLine(
          views::RenderInsights(domain::CalculateInsights(model.runHistory->Runs(), now), now,
                                color, reportFit(model)),
          color);
  }
  return {};
}

// The lines of `text` from `first` on, at most `count` of them.
std::string linesFrom(std::string_view text, std::int64_t first, std::int64_t count) {
  std::size_t start = 0;
  for (std::int64_t i = 0; i < first; ++i) start = text.find('\n', start) + 1;
  std::size_t end = start;
  for (std::int64_t i = 0; i < count; ++i) {
    end = text.find('\n', end);
    if (end == std::string_view::npos) return std::string(text.substr(start));
    if (i + 1 < count) ++end;
  }
  return std::string(text.substr(start, end - start));
}

// The runs table is never scrolled as a screen: it fits its rows to the window itself.
bool scrolls(const Model& model) { return model.currentView != ViewMode::Table || model.helpShown; }

bool gapsShown(const Model& model) { return model.height >= kLowWindow; }

// The lines of the current screen's middle part that fit under a header of `headerLines`.
std::int64_t room(const Model& model, std::int64_t headerLines) {
  return model.height - headerLines - kStatusLines - (gapsShown(model) ? kGapLines : 0);
}

// The screen's middle part: scrolled when it is taller than the room it has, and cut to it
// when it does not scroll (the runs table fits its rows to the window; this only cuts what
// a window too low for them cannot show).
std::string middle(const Model& model, std::int64_t headerLines, TimePoint now, bool color) {
  std::string body = style::JoinVertical(screenBlocks(model, now, color));
  const std::int64_t fits = room(model, headerLines);
  const std::int64_t lines = lineCount(body);
  if (lines <= fits) return body;
  if (fits < 1) return {};
  const std::int64_t first =
      scrolls(model) ? std::clamp<std::int64_t>(model.scroll, 0, lines - fits) : 0;
  // The help says when keys lie below what the window shows, in place of its last line.
  if (model.helpShown && fits > 1 && first + fits < lines) {
    return linesFrom(body, first, fits - 1) + "\n" +
           style::Muted.Render("  ↓ more keys below (j/k to scroll)", color);
  }
  return linesFrom(body, first, fits);
}

// The frame: header, middle and status bar, each line cut to the window's width, and the status
// bar always the last line. In a window too low for the header and the status bar, as much of
// the header as fits over the status bar.
std::string frame(const Model& model, const std::string& header, const std::string& body,
                  const std::string& status) {
  const std::int64_t headerLines = lineCount(header);
  std::string text;
  if (model.height <= headerLines + kStatusLines) {
    text = linesFrom(header, 0, model.height - kStatusLines);
    if (!text.empty()) text += '\n';
    text += status;
  } else if (body.empty() && room(model, headerLines) < 1) {
    text = style::JoinVertical({header, status});
  } else if (gapsShown(model)) {
    text = style::JoinVertical({header, "", body, "", status});
  } else {
    text = style::JoinVertical({header, body, status});
  }
  return style::FitLines(text, model.width);
}

std::string bottomLine(const Model& model, bool color) {
  if (model.queryPromptOpen) return RenderQueryPrompt(model);
  return views::RenderStatusBar(model.countdown, model.filter, model.width,
                                KeyHints(ScreenOf(model.currentView, model.helpShown)), color);
}

}  // namespace

std::int64_t Model::tableRows() const {
  const std::int64_t around = kRowsAroundTable + (query.empty() ? 0 : 1);
  return std::max<std::int64_t>(height - around + (gapsShown(*this) ? 0 : kGapLines), 1);
}

TableWindow Model::tableWindow() const {
  return PlaceTableWindow(static_cast<std::int64_t>(visibleRuns->size()), selectedIdx, tableTop,
                          tableRows());
}

std::int64_t Model::screenLines() const {
  return std::max<std::int64_t>(room(*this, lineCount(headerBlock(*this, kLinesOnly))), 1);
}

std::int64_t Model::maxScroll(TimePoint now) const {
  if (!scrolls(*this)) return 0;
  const std::int64_t lines = lineCount(style::JoinVertical(screenBlocks(*this, now, kLinesOnly)));
  return std::max<std::int64_t>(lines - room(*this, lineCount(headerBlock(*this, kLinesOnly))), 0);
}

std::string Model::View(TimePoint now, bool color) const {
  if (!ready) return style::FitLine("Initializing...", width);
  const std::string header = headerBlock(*this, color);
  const std::string body = middle(*this, lineCount(header), now, color);
  return frame(*this, header, body, bottomLine(*this, color));
}

std::string Model::renderSelectableTable(domain::Runs list, TimePoint now, bool color) const {
  const TableWindow window = tableWindow();
  const std::size_t first = std::min(static_cast<std::size_t>(window.First), list.size());
  const std::size_t rows = std::min(static_cast<std::size_t>(window.Rows), list.size() - first);
  return views::RenderRunsWindow(
      list, first, rows, now, views::FitRunsTable(list.Slice(first, rows), now, reportFit(*this)),
      [this, color](std::size_t index, const std::string& row) {
        return static_cast<std::int64_t>(index) == selectedIdx ? selectedRow(row, color) : row;
      },
      color);
}

}  // namespace zelk::dashboard
