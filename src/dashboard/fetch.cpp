// The dashboard's commands: the fetches that run on the loop's worker threads and the tick.
#include <chrono>
#include <memory>

#include "api/metrics_filter.hpp"
#include "dashboard/messages.hpp"
#include "dashboard/model.hpp"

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
    return msg;
  };
}

}  // namespace

term::Cmd Model::fetchRuns() const {
  return [client = client]() -> term::Msg {
    auto result = client->ListRuns(kRunPeriodDays);
    if (!result) {
      return fetchRunsMsg{.runs = std::make_shared<const std::vector<domain::PipelineRun>>(),
                          .err = std::move(result.error())};
    }
    return fetchRunsMsg{
        .runs = std::make_shared<const std::vector<domain::PipelineRun>>(std::move(*result))};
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
  return term::Tick(std::chrono::seconds(1), []() -> term::Msg { return tickMsg{}; });
}

}  // namespace zelk::dashboard
