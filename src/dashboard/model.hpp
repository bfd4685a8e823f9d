// The live dashboard as one plain value: what it shows and what it waits for, the step
// function that turns each message into the next model and at most one command, and the
// screen drawn from it. The terminal loop holds the model and feeds it every message.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/client.hpp"
#include "core/clock.hpp"
#include "core/error.hpp"
#include "dashboard/history.hpp"
#include "dashboard/table_window.hpp"
#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"
#include "domain/run_filter.hpp"
#include "domain/run_query.hpp"
#include "domain/run_selection.hpp"
#include "term/message.hpp"
#include "views/failures.hpp"
#include "views/runs_table.hpp"

namespace zelk::dashboard {

// The screen the dashboard shows.
enum class ViewMode : std::uint8_t {
  Table,
  Detail,
  Trends,
  Notifications,
  DORA,
  Costs,
  Performance,
  Insights,
};

// Announces runs that newly failed between two fetches.
using FailureNotifier = std::function<void(const std::vector<views::FailureSummary>&)>;

struct Model;
// The next model and the command to run, which is empty when there is none.
using Step = std::pair<Model, term::Cmd>;

struct Model {
  std::shared_ptr<const api::Client> client;
  // Always whole seconds.
  Duration refreshInterval{std::chrono::seconds(15)};
  // Lists are replaced whole and never null, so copies of the model share them. The history
  // points into the fetched lists rather than copying their runs.
  domain::RunList runs;
  std::shared_ptr<const RunHistory> runHistory;
  domain::Filter filter;
  std::shared_ptr<const domain::DORAMetrics> doraMetrics;
  std::shared_ptr<const domain::CostMetrics> costMetrics;
  std::shared_ptr<const domain::PerformanceMetrics> perfMetrics;
  ViewMode currentView = ViewMode::Table;
  // Index into visibleRuns.
  std::int64_t selectedIdx = 0;
  // Index into visibleRuns of the first row the table shows; moves only as far as
  // keeping the selected row in view needs.
  std::int64_t tableTop = 0;
  // Lines scrolled off the top of a screen (or the help) taller than the window.
  std::int64_t scroll = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Seconds until the next automatic refresh; holds at 0 while a fetch is outstanding.
  std::int64_t countdown = 0;
  // A run-list fetch is outstanding; no second one starts meanwhile.
  bool loading = false;
  // A window size has arrived.
  bool ready = false;
  // The key help is drawn in place of the current screen.
  bool helpShown = false;
  // The tables' names take all the width the window has to spare, so they show whole where
  // they fit.
  bool wideView = false;
  // The prompt at the bottom takes the keys as the text of `query`.
  bool queryPromptOpen = false;
  // The runs table shows only runs whose repository, pipeline or branch contains this, or
  // whose status or provider is this, in any letter case.
  std::string query;
  // Ring the bell and send desktop notifications when runs newly fail (--notify).
  bool alertNewFailures = false;
  // Failures announced since the user last pressed a key, counted in the header.
  std::int64_t unseenFailures = 0;
  // The last run-list fetch failed with this; cleared by the next one that succeeds.
  std::optional<Error> err;
  // `filter` and `query` applied to `runs` (the list that the table, the detail and the keys
  // index), and its summary's figures: kept from when one of them last changed rather than
  // worked out on every one-second redraw of a long list.
  domain::SelectedRuns visibleRuns;
  views::RunCounts counts;
  // A run list has arrived: until then the table says it is loading, not that there are no
  // runs.
  bool runsReceived = false;
  // How many runs `query` chose from: `filter` applied to `runs`.
  std::size_t runsBeforeQuery = 0;
  // Why `filter` may show nothing: its status or provider is no known word and no fetched run
  // carries it. Kept with visibleRuns; shown in the header until the filter changes.
  std::vector<std::string> filterWarnings;
  // `runs` prepared for searching while the prompt is open or a query is set, so that each
  // key typed searches without preparing the list again; null otherwise.
  std::shared_ptr<const domain::FoldedRuns> foldedRuns;
  // Called with the new failures after each successful fetch that has a list to compare
  // with; tests observe it here.
  FailureNotifier notify = views::NotifyFailures;

  // The first run-list fetch and the first tick, together.
  term::Cmd Init() const;

  // Handles each of the dashboard's messages (Msg); any other message changes nothing. `now`
  // is when the message arrived: the screens that depend on the time are measured at it.
  Step Update(const term::Msg& msg, TimePoint now) const;

  std::string View(TimePoint now, bool color) const;

  // What a key does: typed into the prompt while it is open, closes the help while it is
  // shown, and otherwise whatever the keymap binds it to on the current screen.
  Step handleKey(const std::string& key, TimePoint now) const;

  // The runs table with a marked selected row, showing the rows of tableWindow().
  std::string renderSelectableTable(domain::Runs list, TimePoint now, bool color) const;

  term::Cmd fetchRuns() const;
  term::Cmd fetchDORA() const;
  term::Cmd fetchCosts() const;
  term::Cmd fetchPerformance() const;
  // Delivers one tickMsg a second after it starts.
  static term::Cmd tick();

  std::int64_t refreshSeconds() const;
  // The most run rows the table shows at the current height.
  std::int64_t tableRows() const;
  // The runs the table shows: from tableTop, moved as little as keeps the selection in view.
  TableWindow tableWindow() const;
  // Lines of the current screen's middle part that fit between the header and status bar.
  std::int64_t screenLines() const;
  // How far the current screen, drawn at `now`, scrolls: the lines of its middle part that do
  // not fit.
  std::int64_t maxScroll(TimePoint now) const;
};

// The model with `visibleRuns` and `summary` worked out again after `runs`, `filter` or
// `query` changed, the selection kept on the run it was on in `before` where that run is
// still shown.
Model WithVisibleRuns(Model model, const domain::SelectedRuns& before);

// A model that is loading and not yet ready, with the countdown at the whole seconds of
// refreshInterval and everything else empty.
Model New(std::shared_ptr<const api::Client> client, Duration refreshInterval);

}  // namespace zelk::dashboard
