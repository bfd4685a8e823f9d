// The insights report: flaky pipelines, failing jobs, slowest jobs and pipelines slowing
// down, each a titled table or a line saying that nothing qualifies. `zelk insights` prints
// it and the dashboard's Insights screen shows it.
#pragma once

#include <string>

#include "core/clock.hpp"
#include "domain/insights.hpp"
#include "views/table.hpp"

namespace zelk::views {

// The four sections, one empty line between them, each table fitted to `fit`; no final line
// break. Ages are measured from `now`.
std::string RenderInsights(const domain::Insights& insights, TimePoint now, bool color,
                           const TableFit& fit = {});

}  // namespace zelk::views
