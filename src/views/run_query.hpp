// The dashboard's live filter: runs whose repository, pipeline or branch contains a typed
// text, or whose status or provider is that text, in any letter case.
#pragma once

#include <string_view>

#include "domain/run_selection.hpp"

namespace zelk::views {

// The very selection passed in when `query` is empty; otherwise the runs of it whose
// Repository, Pipeline or Branch contains `query`, or whose Status or Provider equals it,
// ASCII letters compared without regard to case, in their order, selected by reference over
// the same list.
domain::SelectedRuns ApplyQuery(const domain::SelectedRuns& runs, std::string_view query);

}  // namespace zelk::views
