// What each key does, globally and on each screen.
#include <utility>

#include "dashboard/model.hpp"
#include "dashboard/open_in_browser.hpp"

namespace zelk::dashboard {

namespace {

// Opens the selected run's page when the selection is on a run. The model does not change,
// and a page that cannot be opened changes nothing either.
void openSelectedRun(const Model& model) {
  const domain::RunList list = model.filteredRuns();
  if (model.selectedIdx < 0 || model.selectedIdx >= static_cast<std::int64_t>(list->size())) {
    return;
  }
  static_cast<void>(openInBrowser((*list)[static_cast<std::size_t>(model.selectedIdx)].URL));
}

// Shows an analysis screen; the service's reports are fetched on the first visit only, or
// again while an earlier fetch has not brought one.
Step openAnalysis(const Model& model, viewMode view, bool haveMetrics,
                  term::Cmd (Model::*fetch)() const) {
  Model next = model;
  next.currentView = view;
  return {std::move(next), haveMetrics ? term::Cmd{} : (model.*fetch)()};
}

}  // namespace

Step Model::handleKey(const std::string& key) const {
  if (key == "q" || key == "ctrl+c") return {*this, term::Quit()};
  if (key == "r") {
    // A fetch already outstanding will bring the same list; a second one only adds load.
    if (loading) return {*this, {}};
    Model next = *this;
    next.loading = true;
    next.countdown = refreshSeconds();
    return {std::move(next), fetchRuns()};
  }
  switch (currentView) {
    case viewTable:
      return handleTableKey(key);
    case viewDetail:
      return handleDetailKey(key);
    default:
      return handleOverlayKey(key);
  }
}

Step Model::handleTableKey(const std::string& key) const {
  const auto count = static_cast<std::int64_t>(filteredRuns()->size());
  Model next = *this;
  if (key == "j" || key == "down") {
    if (selectedIdx < count - 1) ++next.selectedIdx;
  } else if (key == "k" || key == "up") {
    if (selectedIdx > 0) --next.selectedIdx;
  } else if (key == "enter") {
    if (selectedIdx < count) next.currentView = viewDetail;
  } else if (key == "o") {
    openSelectedRun(*this);
  } else if (key == "t") {
    next.currentView = viewTrends;
  } else if (key == "n") {
    next.currentView = viewNotifications;
  } else if (key == "1") {
    return openAnalysis(*this, viewDORA, doraMetrics != nullptr, &Model::fetchDORA);
  } else if (key == "2") {
    return openAnalysis(*this, viewCosts, costMetrics != nullptr, &Model::fetchCosts);
  } else if (key == "3") {
    return openAnalysis(*this, viewPerformance, perfMetrics != nullptr, &Model::fetchPerformance);
  }
  return {std::move(next), {}};
}

Step Model::handleDetailKey(const std::string& key) const {
  Model next = *this;
  if (key == "o") {
    openSelectedRun(*this);
  } else if (key == "esc") {
    next.currentView = viewTable;
  }
  return {std::move(next), {}};
}

Step Model::handleOverlayKey(const std::string& key) const {
  Model next = *this;
  if (key == "esc") next.currentView = viewTable;
  return {std::move(next), {}};
}

}  // namespace zelk::dashboard
