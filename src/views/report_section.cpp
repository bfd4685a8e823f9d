#include "views/report_section.hpp"

#include "style/palette.hpp"

namespace zelk::views {

std::string SectionHeading(std::string_view title) {
  std::string heading(1, '\n');
  heading += style::SectionTitle.Render(title);
  heading += "\n\n";
  return heading;
}

}  // namespace zelk::views
