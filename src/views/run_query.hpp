// The dashboard's live filter: runs whose repository, pipeline or branch contains a typed
// text, in any letter case.
#pragma once

#include <string_view>

#include "domain/run.hpp"

namespace zelk::views {

// The very list passed in when `query` is empty (no copy); otherwise a new list of the runs
// whose Repository, Pipeline or Branch contains `query`, ASCII letters compared without
// regard to case, in their order.
domain::RunList ApplyQuery(const domain::RunList& runs, std::string_view query);

}  // namespace zelk::views
