#include "dashboard/keymap.hpp"

#include <algorithm>
#include <utility>

#include "dashboard/open_in_browser.hpp"
#include "style/width.hpp"

namespace zelk::dashboard {

namespace {

std::int64_t count(const domain::SelectedRuns& list) {
  return static_cast<std::int64_t>(list->size());
}

Step unchanged(const Model& model) { return {model, {}}; }

Step quit(const Model& model, TimePoint) { return {model, term::Quit()}; }

Step refresh(const Model& model, TimePoint) {
  // A fetch already outstanding will bring the same list; a second one only adds load.
  if (model.loading) return unchanged(model);
  Model next = model;
  next.loading = true;
  next.countdown = model.refreshSeconds();
  return {std::move(next), model.fetchRuns()};
}

// Puts the selection on run `index` and the table's window over it.
Step selectAt(const Model& model, std::int64_t index) {
  Model next = model;
  next.selectedIdx = index;
  next.tableTop = next.tableWindow().First;
  return {std::move(next), term::Cmd{}};
}

// The same, with `index` kept inside the shown list.
Step select(const Model& model, std::int64_t index) {
  const std::int64_t last = count(model.visibleRuns) - 1;
  if (last < 0) return unchanged(model);
  return selectAt(model, std::clamp<std::int64_t>(index, 0, last));
}

// One run down or up; the first and last runs are as far as it goes. A selection left past
// the end by a list that shrank moves up from where it is.
Step selectNext(const Model& model, TimePoint) {
  if (model.selectedIdx >= count(model.visibleRuns) - 1) return unchanged(model);
  return selectAt(model, model.selectedIdx + 1);
}

Step selectPrevious(const Model& model, TimePoint) {
  if (model.selectedIdx <= 0) return unchanged(model);
  return selectAt(model, model.selectedIdx - 1);
}

Step selectPageDown(const Model& model, TimePoint) {
  return select(model, model.selectedIdx + model.tableWindow().Rows);
}

Step selectPageUp(const Model& model, TimePoint) {
  return select(model, model.selectedIdx - model.tableWindow().Rows);
}

Step selectFirst(const Model& model, TimePoint) { return select(model, 0); }

Step selectLast(const Model& model, TimePoint) {
  return select(model, count(model.visibleRuns) - 1);
}

Step show(const Model& model, ViewMode view) {
  Model next = model;
  next.currentView = view;
  next.scroll = 0;
  return {std::move(next), term::Cmd{}};
}

Step openDetail(const Model& model, TimePoint) {
  if (model.selectedIdx >= count(model.visibleRuns)) return unchanged(model);
  return show(model, ViewMode::Detail);
}

Step back(const Model& model, TimePoint) { return show(model, ViewMode::Table); }

// Opens the selected run's page on a worker thread, so a slow start of the opener never
// holds up the keyboard; whether it could be opened changes nothing on screen.
Step openSelectedRun(const Model& model, TimePoint) {
  const domain::SelectedRuns& list = model.visibleRuns;
  if (model.selectedIdx < 0 || model.selectedIdx >= count(list)) return unchanged(model);
  std::string url = (*list)[static_cast<std::size_t>(model.selectedIdx)].URL.String();
  return {model, [url = std::move(url)]() -> term::Msg {
            static_cast<void>(openInBrowser(url));
            return {};
          }};
}

// Shows an analysis screen; the service's reports are fetched on the first visit only, or
// again while an earlier fetch has not brought one.
template <auto Metrics, auto Fetch>
Step openReport(const Model& model, ViewMode view) {
  Step shown = show(model, view);
  if (model.*Metrics == nullptr) shown.second = (model.*Fetch)();
  return shown;
}

Step openTrends(const Model& model, TimePoint) { return show(model, ViewMode::Trends); }
Step openNotifications(const Model& model, TimePoint) {
  return show(model, ViewMode::Notifications);
}
Step openInsights(const Model& model, TimePoint) { return show(model, ViewMode::Insights); }
Step openDORA(const Model& model, TimePoint) {
  return openReport<&Model::doraMetrics, &Model::fetchDORA>(model, ViewMode::DORA);
}
Step openCosts(const Model& model, TimePoint) {
  return openReport<&Model::costMetrics, &Model::fetchCosts>(model, ViewMode::Costs);
}
Step openPerformance(const Model& model, TimePoint) {
  return openReport<&Model::perfMetrics, &Model::fetchPerformance>(model, ViewMode::Performance);
}

Step scrollBy(const Model& model, std::int64_t lines, TimePoint now) {
  Model next = model;
  next.scroll = std::clamp<std::int64_t>(model.scroll + lines, 0, model.maxScroll(now));
  return {std::move(next), term::Cmd{}};
}

Step scrollDown(const Model& model, TimePoint now) { return scrollBy(model, 1, now); }
Step scrollUp(const Model& model, TimePoint now) { return scrollBy(model, -1, now); }
Step scrollPageDown(const Model& model, TimePoint now) {
  return scrollBy(model, model.screenLines(), now);
}
Step scrollPageUp(const Model& model, TimePoint now) {
  return scrollBy(model, -model.screenLines(), now);
}

// The help opens at its top; as it shares the scroll position with the screen behind it,
// that screen shows from its top again when the help closes.
Step withHelp(const Model& model, bool shown) {
  Model next = model;
  next.helpShown = shown;
  next.scroll = 0;
  return {std::move(next), term::Cmd{}};
}

Step toggleHelp(const Model& model, TimePoint) { return withHelp(model, !model.helpShown); }
Step closeHelp(const Model& model, TimePoint) { return withHelp(model, false); }

Step toggleWideView(const Model& model, TimePoint) {
  Model next = model;
  next.wideView = !model.wideView;
  return {std::move(next), term::Cmd{}};
}

Step openQueryPrompt(const Model& model, TimePoint) {
  Model next = model;
  next.queryPromptOpen = true;
  // The list is prepared for searching now, before the first key is typed.
  return {WithVisibleRuns(std::move(next), model.visibleRuns), term::Cmd{}};
}

// The typed filter first, then the one the command line started with: each esc takes back
// one, so the whole list is at most two presses away.
Step clearFilter(const Model& model, TimePoint) {
  Model next = model;
  if (!next.query.empty()) {
    next.query.clear();
  } else if (next.filter.IsActive()) {
    next.filter = {};
  } else {
    return unchanged(model);
  }
  return {WithVisibleRuns(std::move(next), model.visibleRuns), term::Cmd{}};
}

// Key columns of the help line are 15 wide with at least three blanks after the keys. Counted
// in bytes, the arrows of the first line take three each, which is why in the command's help
// its description starts two columns before the others.
constexpr std::size_t kKeyColumn = 15;
constexpr std::size_t kMinimumGap = 3;

}  // namespace

const std::vector<Binding>& Keymap() {
  static const std::vector<Binding> bindings{
      {{{"j", selectNext}, {"k", selectPrevious}, {"down", selectNext}, {"up", selectPrevious}},
       "j/k or ↑/↓",
       "navigate runs",
       {},
       Screen::Table},
      {{{"enter", openDetail}}, "enter", "view run detail", {}, Screen::Table},
      {{{"o", openSelectedRun}},
       "o",
       "open in browser",
       {"open", 2, Screen::Detail},
       Screen::Table | Screen::Detail},
      {{{"r", refresh}}, "r", "refresh now", {"refresh", 10}, kEveryScreen},
      {{{"t", openTrends}}, "t", "trends", {"trends", 11}, Screen::Table | Screen::Analysis},
      {{{"n", openNotifications}},
       "n",
       "notifications",
       {"notifications", 12},
       Screen::Table | Screen::Analysis},
      // Listed in the help after the other screens on the history; recalled after the
      // reports, so that the reminder starts as it always has.
      {{{"i", openInsights}}, "i", "insights", {"insights", 16}, Screen::Table | Screen::Analysis},
      {{{"1", openDORA}}, "1", "DORA metrics", {"dora", 13}, Screen::Table | Screen::Analysis},
      {{{"2", openCosts}}, "2", "costs", {"costs", 14}, Screen::Table | Screen::Analysis},
      {{{"3", openPerformance}},
       "3",
       "performance",
       {"perf", 15},
       Screen::Table | Screen::Analysis},
      {{{"esc", back}}, "esc", "back", {"back", 1}, Screen::Detail | Screen::Analysis},
      {{{"q", quit}, {"ctrl+c", quit}}, "q", "quit", {"quit", 90}, kEveryScreen},
      {{{"?", toggleHelp}},
       "?",
       "help",
       {"help", 91, Screen::Table | Screen::Detail | Screen::Analysis},
       kEveryScreen},
      {{{"esc", closeHelp}}, "esc", "close the help", {"close", 1}, Screen::Help},
      {{{"/", openQueryPrompt}}, "/", "filter runs", {}, Screen::Table},
      {{{"w", toggleWideView}},
       "w",
       "wide view: names whole where they fit",
       {},
       Screen::Table | Screen::Analysis},
      {{{"esc", clearFilter}}, "esc", "clear the filter", {}, Screen::Table},
      {{{"pgdown", selectPageDown}, {"pgup", selectPageUp}},
       "pgup/pgdown",
       "page through runs",
       {},
       Screen::Table},
      {{{"home", selectFirst}, {"g", selectFirst}}, "home or g", "first run", {}, Screen::Table},
      {{{"end", selectLast}, {"G", selectLast}}, "end or G", "last run", {}, Screen::Table},
      {{{"j", scrollDown}, {"k", scrollUp}, {"down", scrollDown}, {"up", scrollUp}},
       "j/k or ↑/↓",
       "scroll a tall screen",
       {},
       Screen::Detail | Screen::Analysis | Screen::Help},
      {{{"pgdown", scrollPageDown}, {"pgup", scrollPageUp}},
       "pgup/pgdown",
       "scroll a tall screen by a page",
       {},
       Screen::Detail | Screen::Analysis | Screen::Help},
  };
  return bindings;
}

Screen ScreenOf(ViewMode view, bool helpShown) {
  if (helpShown) return Screen::Help;
  switch (view) {
    case ViewMode::Table:
      return Screen::Table;
    case ViewMode::Detail:
      return Screen::Detail;
    default:
      return Screen::Analysis;
  }
}

KeyAction FindAction(std::string_view key, Screen screen) {
  for (const Binding& binding : Keymap()) {
    if (!binding.Screens.Contains(screen)) continue;
    for (const BoundKey& bound : binding.Keys) {
      if (bound.Key == key) return bound.Action;
    }
  }
  return nullptr;
}

std::vector<std::string> KeyHints(Screen screen) {
  std::vector<const Binding*> hinted;
  for (const Binding& binding : Keymap()) {
    if (binding.Hint.Word.empty()) continue;
    if (binding.Hint.Screens.value_or(binding.Screens).Contains(screen)) hinted.push_back(&binding);
  }
  std::stable_sort(hinted.begin(), hinted.end(), [](const Binding* a, const Binding* b) {
    return a->Hint.Order < b->Hint.Order;
  });
  std::vector<std::string> hints;
  for (const Binding* binding : hinted) {
    hints.push_back(std::string(binding->Label) + ":" + std::string(binding->Hint.Word));
  }
  return hints;
}

std::string KeyHelpLine(const Binding& binding, KeyColumn measure) {
  const auto keyWidth = measure == KeyColumn::Bytes
                            ? binding.Label.size()
                            : static_cast<std::size_t>(style::DisplayWidth(binding.Label));
  const std::size_t gap = std::max(kMinimumGap, kKeyColumn - std::min(kKeyColumn, keyWidth));
  std::string line = "  ";
  line += binding.Label;
  line.append(gap, ' ');
  line += binding.Help;
  return line;
}

std::string KeysHelp() {
  std::string help = "Keys:";
  for (const Binding& binding : Keymap()) {
    help += '\n';
    help += KeyHelpLine(binding);
  }
  return help;
}

}  // namespace zelk::dashboard
