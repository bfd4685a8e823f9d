// The messages the dashboard's own commands deliver back to Update (the one-second tick and
// the answers of the run-list and metrics fetches), and Msg, every message Update handles.
#pragma once

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "core/clock.hpp"
#include "core/error.hpp"
#include "dashboard/history.hpp"
#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"
#include "term/message.hpp"

namespace zelk::dashboard {

struct tickMsg {};

struct fetchRunsMsg {
  domain::RunList runs;  // empty list (never null) when err is set
  std::optional<Error> err;
  // `runs` merged, on the fetch's worker thread, into `mergedInto`: the history of the model
  // that started the fetch. Update takes it only while its model still holds that history and
  // merges on the loop's thread otherwise, or when the answer comes without it.
  std::shared_ptr<const RunHistory> mergedHistory;
  std::shared_ptr<const RunHistory> mergedInto;
};

// The answer to a successful run-list fetch, with `runs` already merged into `history` at
// `now`; called on the fetch's worker thread.
fetchRunsMsg fetchRunsAnswer(std::vector<domain::PipelineRun> runs,
                             std::shared_ptr<const RunHistory> history, TimePoint now);

struct fetchDORAMsg {
  std::shared_ptr<const domain::DORAMetrics> metrics;
  std::optional<Error> err;
};

struct fetchCostsMsg {
  std::shared_ptr<const domain::CostMetrics> metrics;
  std::optional<Error> err;
};

struct fetchPerformanceMsg {
  std::shared_ptr<const domain::PerformanceMetrics> metrics;
  std::optional<Error> err;
};

// Every message Update handles: what the loop reads from the terminal, and the answers of the
// dashboard's commands. Update visits each, so one added here without a handler there fails to
// compile; the commands answer through term::Carry<Msg>, so none answers outside the set.
using Msg = std::variant<term::WindowSizeMsg, term::KeyMsg, term::PasteMsg, tickMsg, fetchRunsMsg,
                         fetchDORAMsg, fetchCostsMsg, fetchPerformanceMsg>;

}  // namespace zelk::dashboard
