// The screen drawn from the model: header box, the current screen's blocks, status bar.
#include <algorithm>
#include <limits>
#include <vector>

#include "dashboard/model.hpp"
#include "style/palette.hpp"
#include "style/style.hpp"
#include "style/width.hpp"
#include "views/cost_report.hpp"
#include "views/dora_report.hpp"
#include "views/failures.hpp"
#include "views/performance_report.hpp"
#include "views/runs_table.hpp"
#include "views/status_bar.hpp"
#include "views/trends.hpp"

namespace zelk::dashboard {

namespace {

constexpr style::Style kSelectedRow = style::Style().Background(237);

// The header box, the blank line, the summary, the blank line and the status bar, plus its
// blank line, take 10 rows; the table gets the rest, but never fewer than 5 rows.
std::int64_t tableRows(std::int64_t height) { return std::max<std::int64_t>(height - 10, 5); }

std::string headerBlock(const Model& model) {
  std::string title = "Pipeline Dashboard";
  if (model.loading) title += "  (refreshing...)";
  if (model.err) title += "  " + style::ErrorText.Render(model.err->Text());
  const auto boxWidth = static_cast<int>(
      std::clamp<std::int64_t>(model.width - 4, 0, std::numeric_limits<int>::max()));
  return style::Header.Width(boxWidth).Render(title);
}

// A service report when it has arrived, the plain loading text until then.
template <class Metrics, class Render>
std::vector<std::string> reportBlocks(const std::shared_ptr<const Metrics>& metrics, Render render,
                                      const char* loadingText) {
  return {metrics ? render(*metrics) : std::string(loadingText),
          style::Muted.Render("\n  [esc] back")};
}

std::vector<std::string> screenBlocks(const Model& model, TimePoint now) {
  const domain::RunList list = model.filteredRuns();
  switch (model.currentView) {
    case viewTable:
      return {model.summary, "", model.renderSelectableTable(*list, tableRows(model.height), now)};
    case viewDetail: {
      std::vector<std::string> blocks;
      if (model.selectedIdx >= 0 && model.selectedIdx < static_cast<std::int64_t>(list->size())) {
        blocks.push_back(
            views::RenderRunDetail((*list)[static_cast<std::size_t>(model.selectedIdx)], now));
      }
      blocks.push_back(style::Muted.Render("  [esc] back  [o] open in browser"));
      return blocks;
    }
    case viewTrends:
      return {views::RenderTrends(views::CalculateTrends(model.runHistory->Runs(), now))};
    case viewNotifications:
      return {
          views::RenderNotifications(views::FailureSummary24h(model.runHistory->Runs(), now), now)};
    case viewDORA:
      return reportBlocks(model.doraMetrics, views::RenderDORA, "  Loading DORA metrics...");
    case viewCosts:
      return reportBlocks(model.costMetrics, views::RenderCosts, "  Loading cost metrics...");
    case viewPerformance:
      return reportBlocks(model.perfMetrics, views::RenderPerformance,
                          "  Loading performance metrics...");
  }
  return {};
}

}  // namespace

std::string Model::View() const { return View(Now()); }

std::string Model::View(TimePoint now) const {
  if (!ready) return "Initializing...";
  std::vector<std::string> blocks{headerBlock(*this), ""};
  for (std::string& block : screenBlocks(*this, now)) blocks.push_back(std::move(block));
  blocks.emplace_back();
  blocks.push_back(views::RenderStatusBar(countdown, filter, width));
  return style::JoinVertical(blocks);
}

std::string Model::renderSelectableTable(const std::vector<domain::PipelineRun>& list,
                                         std::int64_t maxRows, TimePoint now) const {
  const auto total = static_cast<std::int64_t>(list.size());
  const std::int64_t shown = maxRows >= 1 && maxRows < total ? maxRows : total;
  // Scroll just far enough that the selected run is the last row shown.
  const std::int64_t first =
      selectedIdx >= shown && selectedIdx < total ? selectedIdx - shown + 1 : 0;
  return views::RenderRunsWindow(
      list, static_cast<std::size_t>(first), static_cast<std::size_t>(shown), now,
      [this](std::size_t index, std::string row) {
        return static_cast<std::int64_t>(index) == selectedIdx ? kSelectedRow.Render(row) : row;
      });
}

}  // namespace zelk::dashboard
