// The DORA report: the period and the four delivery metrics with their ratings.
#pragma once

#include <string>

#include "domain/dora.hpp"

namespace zelk::views {

// Ends with a line break.
std::string RenderDORA(const domain::DORAMetrics& metrics, bool color);

}  // namespace zelk::views
