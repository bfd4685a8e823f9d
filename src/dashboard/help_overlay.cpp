#include "dashboard/help_overlay.hpp"

#include "dashboard/keymap.hpp"
#include "style/palette.hpp"

namespace zelk::dashboard {

namespace {

const char* screenName(viewMode view) {
  switch (view) {
    case viewTable:
      return "Runs table";
    case viewDetail:
      return "Run detail";
    case viewTrends:
      return "Trends";
    case viewNotifications:
      return "Failures";
    case viewDORA:
      return "DORA metrics";
    case viewCosts:
      return "Costs";
    case viewPerformance:
      return "Performance";
  }
  return "";
}

// The section of the bindings that `keep` selects: a title and a help line each.
template <class Keep>
std::string section(const std::string& title, Keep keep) {
  std::string text = style::SectionTitle.Render("  " + title);
  for (const Binding& binding : Keymap()) {
    if (!keep(binding)) continue;
    text += '\n';
    text += KeyHelpLine(binding);
  }
  return text;
}

}  // namespace

std::string RenderHelp(viewMode view) {
  const unsigned screen = ScreenOf(view, false);
  std::string help = section(std::string("Keys: ") + screenName(view), [&](const Binding& b) {
    return (b.Screens & screen) != 0 && b.Screens != onEveryScreen;
  });
  help += "\n\n";
  help += section("Everywhere", [](const Binding& b) { return b.Screens == onEveryScreen; });
  help += "\n\n";
  help += style::Muted.Render("  [?] or [esc] close");
  return help;
}

}  // namespace zelk::dashboard
