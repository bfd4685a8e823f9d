/*
 * Selects a whole list by pointing at its runs while sharing its ownership.
 */
#include "domain/run_selection.hpp"

#include <utility>

namespace zelk::domain {

RunSelection RunSelection::All(RunList list) {
  RunSelection selection;
  if (list) selection.runs_ = RefsOf(*list);
  selection.list_ = std::move(list);
  return selection;
}

}  // namespace zelk::domain
