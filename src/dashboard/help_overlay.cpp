/*
 * Builds the help text from the keymap in two passes over the same bindings: one for the keys
 * particular to the current screen, one for those bound everywhere. Both list the bindings in
 * keymap order.
 */
#include "dashboard/help_overlay.hpp"

#include "dashboard/keymap.hpp"
#include "style/palette.hpp"

namespace zelk::dashboard {

namespace {

const char* screenName(ViewMode view) {
  switch (view) {
    case ViewMode::Table:
      return "Runs table";
    case ViewMode::Detail:
      return "Run detail";
    case ViewMode::Trends:
      return "Trends";
    case ViewMode::Notifications:
      return "Failures";
    case ViewMode::DORA:
      return "DORA metrics";
    case ViewMode::Costs:
      return "Costs";
    case ViewMode::Performance:
      return "Performance";
    case ViewMode::Insights:
      return "Insights";
  }
  return "";
}

// The section of the bindings that `keep` selects: a title and a help line each.
template <class Keep>
std::string section(const std::string& title, Keep keep, bool color) {
  std::string text = style::SectionTitle.Render("  " + title, color);
  for (const Binding& binding : Keymap()) {
    if (!keep(binding)) continue;
    text += '\n';
    // Measured in columns because the arrows of "j/k or ↑/↓" take three bytes each: its 14 bytes
    // fill 10 columns, so it gets a gap of 5 and its description lines up with the others.
    text += KeyHelpLine(binding, KeyColumn::DisplayColumns);
  }
  return text;
}

}  // namespace

std::string RenderHelp(ViewMode view, bool color) {
  // With true this would be Screen::Help, whose keys are not those of the screen behind the help.
  const Screen screen = ScreenOf(view, false);
  std::string help = section(
      std::string("Keys: ") + screenName(view),
      [&](const Binding& b) { return b.Screens.Contains(screen) && b.Screens != kEveryScreen; },
      color);
  help += "\n\n";
  help += section(
      "Everywhere", [](const Binding& b) { return b.Screens == kEveryScreen; }, color);
  help += "\n\n";
  help += style::Muted.Render("  [?] or [esc] close", color);
  return help;
}

}  // namespace zelk::dashboard
