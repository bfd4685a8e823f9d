#include "views/report_section.hpp"

#include "style/palette.hpp"

namespace zelk::views {

std::string SectionHeading(std::string_view title) {
  return "\n" + style::SectionTitle.Render(title) + "\n\n";
}

}  // namespace zelk::views
