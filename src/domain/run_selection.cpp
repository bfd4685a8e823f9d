/*
 * Points at each run of a shared list and holds that list so the pointers stay valid; null selects
 * nothing.
 */
#include "domain/run_selection.hpp"

#include <utility>

namespace zelk::domain {

RunSelection RunSelection::All(RunList list) {
  RunSelection selection;
  if (list) {
    selection.runs_.reserve(list->size());
    for (const PipelineRun& run : *list) selection.runs_.push_back(&run);
  }
  selection.list_ = std::move(list);
  return selection;
}

}  // namespace zelk::domain
