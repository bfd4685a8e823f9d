#include "dashboard/history.hpp"

#include <chrono>
#include <limits>
#include <memory>

#include "domain/run_key.hpp"

namespace zelk::dashboard {

namespace {

constexpr std::uint32_t kCopied = std::numeric_limits<std::uint32_t>::max();

}  // namespace

void RunHistory::add(const domain::PipelineRun* run, std::uint32_t list) {
  runs_.push_back(run);
  listOf_.push_back(list);
}

RunHistory appendHistory(const RunHistory& history, const domain::RunList& fetched, TimePoint now) {
  const TimePoint cutoff = now - std::chrono::hours(168);
  RunHistory merged;
  merged.runs_.reserve(fetched->size() + history.size());
  merged.listOf_.reserve(fetched->size() + history.size());
  // One hash set of keys keeps the merge linear in both lists.
  domain::RunKeySet keys(fetched->size() + history.size());
  merged.lists_.push_back(fetched);
  for (const domain::PipelineRun& run : *fetched) {
    keys.insert(run);
    merged.add(&run, 0);
  }

  std::vector<std::size_t> kept;
  std::vector<std::size_t> keptOfList(history.lists_.size());
  for (std::size_t i = 0; i < history.runs_.size(); ++i) {
    const domain::PipelineRun& run = *history.runs_[i];
    if (run.UpdatedAtTime() < cutoff) continue;
    if (!keys.insert(run)) continue;
    kept.push_back(i);
    ++keptOfList[history.listOf_[i]];
  }

  // Where each older list's runs go: the list stays shared while at least half of it is
  // kept; the runs kept from emptier lists are copied.
  std::vector<std::uint32_t> listIndex(history.lists_.size(), kCopied);
  std::size_t copies = 0;
  for (std::size_t list = 0; list < history.lists_.size(); ++list) {
    if (keptOfList[list] == 0) continue;
    if (keptOfList[list] * 2 >= history.lists_[list]->size()) {
      listIndex[list] = static_cast<std::uint32_t>(merged.lists_.size());
      merged.lists_.push_back(history.lists_[list]);
    } else {
      copies += keptOfList[list];
    }
  }
  auto copied = std::make_shared<std::vector<domain::PipelineRun>>();
  const auto copiedIndex = static_cast<std::uint32_t>(merged.lists_.size());
  if (copies > 0) {
    // Reserved up front: the history points at these runs as they are added.
    copied->reserve(copies);
    merged.lists_.push_back(copied);
  }
  for (std::size_t i : kept) {
    const std::uint32_t list = listIndex[history.listOf_[i]];
    if (list != kCopied) {
      merged.add(history.runs_[i], list);
    } else {
      copied->push_back(domain::OwnedCopy(*history.runs_[i]));
      merged.add(&copied->back(), copiedIndex);
    }
  }
  return merged;
}

}  // namespace zelk::dashboard
