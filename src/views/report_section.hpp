// The heading that opens each optional section of a report: one empty line before the
// title and one after it.
#pragma once

#include <string>
#include <string_view>

namespace zelk::views {

// "\n", the title in SectionTitle, "\n\n".
std::string SectionHeading(std::string_view title, bool color);

}  // namespace zelk::views
