// The dashboard's start and its step function for every message except keys.
#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

#include "core/overloaded.hpp"
#include "dashboard/failure_alert.hpp"
#include "dashboard/history.hpp"
#include "dashboard/messages.hpp"
#include "dashboard/model.hpp"
#include "dashboard/query_prompt.hpp"
#include "domain/run_key.hpp"
#include "domain/run_query.hpp"
#include "term/message_set.hpp"
#include "views/filter_warnings.hpp"
#include "views/runs_table.hpp"

namespace zelk::dashboard {

namespace {

domain::RunList emptyList() { return std::make_shared<const std::vector<domain::PipelineRun>>(); }

std::int64_t size(const domain::SelectedRuns& list) {
  return static_cast<std::int64_t>(list->size());
}

// Where the selection belongs in `after`: on the run it was on in `before` when that run is
// still listed, so a refresh that inserts or drops runs above it does not move the user to a
// different run; otherwise clamped into the new list.
std::int64_t followSelection(const domain::SelectedRuns& before, std::int64_t selectedIdx,
                             const domain::SelectedRuns& after) {
  if (selectedIdx >= 0 && selectedIdx < size(before)) {
    const domain::PipelineRun& selected = (*before)[static_cast<std::size_t>(selectedIdx)];
    for (std::size_t i = 0; i < after->size(); ++i) {
      if (domain::SameKey((*after)[i], selected)) return static_cast<std::int64_t>(i);
    }
  }
  return std::clamp<std::int64_t>(selectedIdx, 0, std::max<std::int64_t>(size(after) - 1, 0));
}

// Announces runs that newly failed: always to `notify`, and with --notify on the terminal
// and the desktop too, counted in the header until the next key.
Step announced(Model model, const std::vector<views::FailureSummary>& failures) {
  if (model.notify) model.notify(failures);
  const std::optional<std::string> text = views::NotificationText(failures);
  if (!model.alertNewFailures || !text) return {std::move(model), term::Cmd{}};
  model.unseenFailures += static_cast<std::int64_t>(failures.size());
  return {std::move(model), AlertNewFailures(*text)};
}

Step withFetchedRuns(const Model& model, const fetchRunsMsg& msg, TimePoint now) {
  Model next = model;
  next.loading = false;
  next.countdown = model.refreshSeconds();
  if (msg.err) {
    next.err = msg.err;
    return {std::move(next), term::Cmd{}};
  }
  next.err.reset();
  next.runsReceived = true;
  // The list before this one is compared with it right here and then let go, so that the
  // model never holds two lists, nor two responses, for a whole refresh interval.
  const domain::RunList previous = model.runs;
  next.runs = msg.runs ? msg.runs : emptyList();
  next.runHistory =
      msg.mergedHistory && msg.mergedInto == model.runHistory
          ? msg.mergedHistory
          : std::make_shared<const RunHistory>(appendHistory(*model.runHistory, next.runs, now));
  next = WithVisibleRuns(std::move(next), model.visibleRuns);
  // The first list, and a list after an empty one, has nothing to compare with: runs that
  // were already failing then are not news.
  if (previous->empty()) return {std::move(next), term::Cmd{}};
  const auto failures = views::DetectNewFailures(*next.runs, *previous);
  return announced(std::move(next), failures);
}

// The window has a new size: the table's first row and the scroll move as little as keeps
// the selection and the screen in view.
Step resized(const Model& model, const term::WindowSizeMsg& size, TimePoint now) {
  Model next = model;
  next.width = size.Width;
  next.height = size.Height;
  next.ready = true;
  next.tableTop = next.tableWindow().First;
  next.scroll = std::min(model.scroll, next.maxScroll(now));
  return {std::move(next), term::Cmd{}};
}

// One second passed. Only one run-list fetch is outstanding at a time: while it is, the
// countdown waits at 0 instead of piling up requests against a slow service.
Step afterTick(const Model& model) {
  Model next = model;
  next.countdown = std::max<std::int64_t>(model.countdown - 1, 0);
  if (next.countdown > 0 || model.loading) return {std::move(next), Model::tick()};
  next.loading = true;
  return {std::move(next), term::Batch({model.fetchRuns(), Model::tick()})};
}

// Stores a metrics answer unless it failed; a failed answer leaves the loading text, and
// the next visit to the screen tries again.
template <class Message, class Field>
Model withMetrics(const Model& model, const Message& msg, Field Model::*field) {
  Model next = model;
  if (!msg.err && msg.metrics) next.*field = msg.metrics;
  return next;
}

}  // namespace

Model New(std::shared_ptr<const api::Client> client, Duration refreshInterval) {
  Model model;
  model.client = std::move(client);
  model.refreshInterval = refreshInterval;
  model.runs = emptyList();
  model.visibleRuns = model.filter.Apply(model.runs);
  model.runHistory = std::make_shared<const RunHistory>();
  model.counts = views::CountRuns(model.visibleRuns->Runs());
  model.countdown = model.refreshSeconds();
  model.loading = true;
  return model;
}

std::int64_t Model::refreshSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(refreshInterval).count();
}

Model WithVisibleRuns(Model model, const domain::SelectedRuns& before) {
  const domain::SelectedRuns filtered = model.filter.Apply(model.runs);
  model.runsBeforeQuery = filtered->size();
  // "all" asks for every status here, so it never explains an empty table.
  model.filterWarnings =
      views::FilterWarnings(*model.runs, model.filter.RequiredStatus(), model.filter.Provider);
  if (!model.queryPromptOpen && model.query.empty()) {
    model.foldedRuns.reset();
  } else if (!model.foldedRuns || model.foldedRuns->Runs() != model.runs) {
    model.foldedRuns = std::make_shared<const domain::FoldedRuns>(model.runs);
  }
  model.visibleRuns =
      model.query.empty() ? filtered : domain::ApplyQuery(filtered, model.query, *model.foldedRuns);
  model.counts = views::CountRuns(model.visibleRuns->Runs());
  model.selectedIdx = followSelection(before, model.selectedIdx, model.visibleRuns);
  model.tableTop = model.tableWindow().First;
  return model;
}

term::Cmd Model::Init() const { return term::Batch({fetchRuns(), tick()}); }

Step Model::Update(const term::Msg& msg, TimePoint now) const {
  // The loop carries every message unopened. Only the dashboard's own reach it, from the
  // terminal and from the dashboard's commands; anything else changes nothing.
  const std::optional<Msg> opened = term::Open<Msg>(msg);
  if (!opened) return {*this, {}};
  return std::visit(
      Overloaded{
          [&](const term::WindowSizeMsg& size) { return resized(*this, size, now); },
          [&](const term::KeyMsg& key) { return handleKey(key.Key, now); },
          [&](const term::PasteMsg& paste) -> Step {
            if (!queryPromptOpen) return {*this, {}};
            return {WithPastedQuery(*this, paste.Text), term::Cmd{}};
          },
          [&](const fetchRunsMsg& fetched) { return withFetchedRuns(*this, fetched, now); },
          [&](const tickMsg&) { return afterTick(*this); },
          [&](const fetchDORAMsg& dora) -> Step {
            return {withMetrics(*this, dora, &Model::doraMetrics), term::Cmd{}};
          },
          [&](const fetchCostsMsg& costs) -> Step {
            return {withMetrics(*this, costs, &Model::costMetrics), term::Cmd{}};
          },
          [&](const fetchPerformanceMsg& perf) -> Step {
            return {withMetrics(*this, perf, &Model::perfMetrics), term::Cmd{}};
          },
      },
      *opened);
}

}  // namespace zelk::dashboard
