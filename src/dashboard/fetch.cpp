// The dashboard's commands: the fetches that run on the loop's worker threads and the tick.
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "api/metrics_filter.hpp"
#include "dashboard/messages.hpp"
#include "dashboard/model.hpp"
#include "platform/freed_memory.hpp"
#include "term/message_set.hpp"

namespace zelk::dashboard {

namespace {

constexpr std::int64_t kRunPeriodDays = 7;

// The analysis screens cover the last 30 days of the whole organisation.
api::MetricsFilter analysisFilter() { return api::MetricsFilter{.PeriodDays = 30}; }

// A metrics command: calls `get` on the client and delivers `Message` with the record or the
// error. The command holds the client alone, never the model it was made from.
template <class Message, class Get>
term::Cmd fetchMetrics(std::shared_ptr<const api::Client> client, Get get) {
  return [client = std::move(client), get]() -> term::Msg {
    auto result = get(*client, analysisFilter());
    Message msg;
    if (result) {
      msg.metrics =
          std::make_shared<const typename decltype(msg.metrics)::element_type>(std::move(*result));
    } else {
      msg.err = std::move(result.error());
    }
    return term::Carry<Msg>(std::move(msg));
  };
}

// Frees a fetched list on a thread of its own, then gives the freed pages back to the system:
// without that, a dashboard refreshing 100,000 runs grew by half again over five refreshes
// while holding one list at a time. The last holder of a list is usually the loop's thread, as
// it drops the model of two refreshes ago; freeing 100,000 runs there would hold up the
// keyboard for some 10 ms, and returning the pages for as long again. Freeing touches nothing
// but the list.
struct FreeOffTheLoop {
  void operator()(const std::vector<domain::PipelineRun>* list) const noexcept {
    try {
      std::thread([list] {
        delete list;
        platform::ReturnFreedMemory();
      }).detach();
    } catch (const std::system_error&) {
      delete list;  // no thread to be had: free it here after all
    }
  }
};

domain::RunList fetchedList(std::vector<domain::PipelineRun> runs) {
  return domain::RunList(new const std::vector<domain::PipelineRun>(std::move(runs)),
                         FreeOffTheLoop{});
}

}  // namespace

fetchRunsMsg fetchRunsAnswer(std::vector<domain::PipelineRun> runs,
                             std::shared_ptr<const RunHistory> history, TimePoint now) {
  domain::RunList list = fetchedList(std::move(runs));
  auto merged = std::make_shared<const RunHistory>(appendHistory(*history, list, now));
  return fetchRunsMsg{.runs = std::move(list),
                      .mergedHistory = std::move(merged),
                      .mergedInto = std::move(history)};
}

term::Cmd Model::fetchRuns() const {
  // Besides the client, the command keeps the history as it is now, to merge the answer into
  // it here, on the worker thread: with 100,000 runs the merge would otherwise hold up the
  // keyboard. Only one run-list fetch is outstanding at a time and only its answer changes
  // the history, so this is the history the answer meets; Update checks that before it
  // takes the result.
  return [client = client, history = runHistory]() -> term::Msg {
    auto result = client->ListRuns(kRunPeriodDays);
    if (!result) {
      return term::Carry<Msg>(
          fetchRunsMsg{.runs = std::make_shared<const std::vector<domain::PipelineRun>>(),
                       .err = std::move(result.error())});
    }
    return term::Carry<Msg>(fetchRunsAnswer(std::move(*result), history, Now()));
  };
}

term::Cmd Model::fetchDORA() const {
  return fetchMetrics<fetchDORAMsg>(
      client, [](const api::Client& c, const api::MetricsFilter& f) { return c.GetDORA(f); });
}

term::Cmd Model::fetchCosts() const {
  return fetchMetrics<fetchCostsMsg>(
      client, [](const api::Client& c, const api::MetricsFilter& f) { return c.GetCosts(f); });
}

term::Cmd Model::fetchPerformance() const {
  return fetchMetrics<fetchPerformanceMsg>(
      client,
      [](const api::Client& c, const api::MetricsFilter& f) { return c.GetPerformance(f); });
}

term::Cmd Model::tick() {
  return term::Tick(std::chrono::seconds(1), [] { return term::Carry<Msg>(tickMsg{}); });
}

}  // namespace zelk::dashboard
