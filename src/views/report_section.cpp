/*
 * Builds a section heading in which the title alone is styled, not the line breaks.
 */
#include "views/report_section.hpp"

#include "style/palette.hpp"

namespace zelk::views {

std::string SectionHeading(std::string_view title, bool color) {
  std::string heading(1, '\n');
  heading += style::SectionTitle.Render(title, color);
  heading += "\n\n";
  return heading;
}

}  // namespace zelk::views
