// The one keymap: the texts it produces, the help it draws and the screens its keys open.
#include "dashboard/keymap.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard_fixture.hpp"

namespace zelk::dashboard::testing {
namespace {

constexpr Screen kScreens[] = {Screen::Table, Screen::Detail, Screen::Analysis, Screen::Help};

TEST(Keymap, CommandHelpListsEveryBindingOnceInTheKeymapsOrder) {
  const std::vector<std::string> lines = linesOf(KeysHelp());
  ASSERT_EQ(lines.size(), Keymap().size() + 1) << KeysHelp();
  EXPECT_EQ(lines.front(), "Keys:");
  for (std::size_t i = 0; i < Keymap().size(); ++i) {
    EXPECT_EQ(lines[i + 1], KeyHelpLine(Keymap()[i]));
  }
}

// A key bound twice on one screen would make the second binding dead while its help line
// still promised it.
TEST(Keymap, EachKeyDoesOneThingOnEachScreen) {
  for (Screen screen : kScreens) {
    std::map<std::string_view, int> bindingsOf;
    for (const Binding& binding : Keymap()) {
      if (!binding.Screens.Contains(screen)) continue;
      for (const BoundKey& bound : binding.Keys) {
        EXPECT_EQ(++bindingsOf[bound.Key], 1)
            << bound.Key << " on screen " << static_cast<int>(screen);
        EXPECT_EQ(FindAction(bound.Key, screen), bound.Action) << bound.Key;
      }
    }
  }
}

struct HelpLineCase {
  std::string name;
  std::string label;
  std::string line;
};

void PrintTo(const HelpLineCase& c, std::ostream* os) { *os << c.name; }

class KeyHelpLineTest : public ::testing::TestWithParam<HelpLineCase> {};

// The descriptions line up in the column after 15 bytes of keys, and stay three blanks away
// from keys that reach into that column.
TEST_P(KeyHelpLineTest, LinesTheDescriptionsUp) {
  const HelpLineCase& c = GetParam();
  const Binding binding{.Keys = {}, .Label = c.label, .Help = "does it", .Screens = Screen::Table};
  EXPECT_EQ(KeyHelpLine(binding), c.line);
}

// On screen the descriptions line up by display columns, the arrows' line included.
TEST(KeyHelpLine, OnScreenLinesUpByColumns) {
  const Binding arrows{
      .Keys = {}, .Label = "j/k or ↑/↓", .Help = "does it", .Screens = Screen::Table};
  const Binding enter{.Keys = {}, .Label = "enter", .Help = "does it", .Screens = Screen::Table};
  EXPECT_EQ(KeyHelpLine(arrows, KeyColumn::DisplayColumns), "  j/k or ↑/↓     does it");
  EXPECT_EQ(KeyHelpLine(enter, KeyColumn::DisplayColumns), "  enter          does it");
}

INSTANTIATE_TEST_SUITE_P(
    Labels, KeyHelpLineTest,
    ::testing::Values(HelpLineCase{"OneKey", "q", "  q              does it"},
                      HelpLineCase{"ElevenBytes", "eleven byte", "  eleven byte    does it"},
                      HelpLineCase{"TwelveBytes", "twelve bytes", "  twelve bytes   does it"},
                      HelpLineCase{"ThirteenBytes", "thirteen byte", "  thirteen byte   does it"},
                      // The arrows take three bytes each: bytes are what count, not columns.
                      HelpLineCase{"MultibyteKeys", "j/k or ↑/↓", "  j/k or ↑/↓   does it"},
                      HelpLineCase{"LongerThanTheColumn", "a label past the column",
                                   "  a label past the column   does it"}),
    [](const auto& param) { return param.param.name; });

TEST(ScreenSet, HoldsExactlyTheScreensJoined) {
  const ScreenSet detailAndHelp = Screen::Detail | Screen::Help;
  EXPECT_TRUE(detailAndHelp.Contains(Screen::Detail));
  EXPECT_TRUE(detailAndHelp.Contains(Screen::Help));
  EXPECT_FALSE(detailAndHelp.Contains(Screen::Table));
  EXPECT_FALSE(detailAndHelp.Contains(Screen::Analysis));
  EXPECT_EQ(detailAndHelp, Screen::Help | Screen::Detail);
  EXPECT_NE(detailAndHelp, kEveryScreen);
  for (Screen screen : {Screen::Table, Screen::Detail, Screen::Analysis, Screen::Help}) {
    EXPECT_TRUE(kEveryScreen.Contains(screen));
    EXPECT_EQ(ScreenSet(screen) | screen, ScreenSet(screen));
  }
}

std::string joined(const std::vector<std::string>& hints) {
  std::string text;
  for (const std::string& hint : hints) text += (text.empty() ? "" : "  ") + hint;
  return text;
}

// Each screen recalls only keys that work on it; quit and help come last, so that a narrow
// window, which drops hints from the first on, keeps them longest.
TEST(Keymap, StatusBarRemindsOfTheKeysOfTheScreenShown) {
  EXPECT_EQ(joined(KeyHints(Screen::Table)),
            "r:refresh  t:trends  n:notifications  1:dora  2:costs  3:perf  i:insights  q:quit  "
            "?:help");
  EXPECT_EQ(joined(KeyHints(Screen::Detail)), "esc:back  o:open  r:refresh  q:quit  ?:help");
  EXPECT_EQ(joined(KeyHints(Screen::Analysis)),
            "esc:back  r:refresh  t:trends  n:notifications  1:dora  2:costs  3:perf  i:insights  "
            "q:quit  ?:help");
  EXPECT_EQ(joined(KeyHints(Screen::Help)), "esc:close  r:refresh  q:quit");
  for (Screen screen : {Screen::Table, Screen::Detail, Screen::Analysis, Screen::Help}) {
    for (const std::string& hint : KeyHints(screen)) {
      const std::string key = hint.substr(0, hint.find(':'));
      EXPECT_NE(FindAction(key, screen), nullptr) << hint << " does nothing on its screen";
    }
  }
}

using KeymapTest = DashboardTest;

struct DirectCase {
  ViewMode from;
  std::string key;
  ViewMode to;
  int fetches;
};

void PrintTo(const DirectCase& c, std::ostream* os) {
  *os << static_cast<int>(c.from) << "_" << c.key;
}

class DirectScreenKeysTest : public DashboardTest,
                             public ::testing::WithParamInterface<DirectCase> {};

// From any analysis screen the screen keys open their screen at once, fetching a report
// that has not arrived yet, and the new screen starts at its top.
TEST_P(DirectScreenKeysTest, ScreenKeysOpenTheirScreen) {
  const DirectCase& c = GetParam();
  Model model = feed(readyModel(), {fetched({RunBuilder("1")})});
  model.currentView = c.from;
  model.scroll = 4;
  auto [next, cmd] = model.Update(term::KeyMsg{c.key}, kNow);
  EXPECT_EQ(next.currentView, c.to);
  EXPECT_EQ(next.scroll, c.to == c.from ? 4 : 0);
  EXPECT_EQ(static_cast<int>(effectsOf(cmd).answers.size()), c.fetches);
}

INSTANTIATE_TEST_SUITE_P(
    FromAnalysisScreens, DirectScreenKeysTest,
    ::testing::Values(DirectCase{ViewMode::Trends, "n", ViewMode::Notifications, 0},
                      DirectCase{ViewMode::Notifications, "t", ViewMode::Trends, 0},
                      DirectCase{ViewMode::Trends, "1", ViewMode::DORA, 1},
                      DirectCase{ViewMode::DORA, "2", ViewMode::Costs, 1},
                      DirectCase{ViewMode::Costs, "3", ViewMode::Performance, 1},
                      DirectCase{ViewMode::Performance, "1", ViewMode::DORA, 1},
                      DirectCase{ViewMode::DORA, "t", ViewMode::Trends, 0},
                      DirectCase{ViewMode::Costs, "i", ViewMode::Insights, 0},
                      DirectCase{ViewMode::Insights, "2", ViewMode::Costs, 1},
                      // The run detail is not an analysis screen: its keys stay as they were.
                      DirectCase{ViewMode::Detail, "t", ViewMode::Detail, 0},
                      DirectCase{ViewMode::Detail, "2", ViewMode::Detail, 0}),
    [](const auto& tested) {
      return "From" + std::to_string(static_cast<int>(tested.param.from)) + "Key" +
             tested.param.key;
    });

// The screen between the header's blank line and the status bar's.
std::string middleOf(const Model& model) {
  const std::string screen = model.View(kNow, kNoColor);
  const std::size_t start = screen.find("╝\n\n") + std::string("╝\n\n").size();
  const std::size_t end = screen.rfind("\n\n");
  return screen.substr(start, end - start);
}

TEST_F(KeymapTest, HelpShowsTheScreensKeysAndTheGlobalOnesUntilClosed) {
  Model table = feed(readyModel(120, 50), {fetched({RunBuilder("1"), RunBuilder("2")})});
  Model help = press(table, {"?"});
  const std::string shown = middleOf(help);
  for (const char* line :
       {"  Keys: Runs table", "  j/k or ↑/↓     navigate runs", "  /              filter runs",
        "  pgup/pgdown    page through runs", "  Everywhere", "  r              refresh now",
        "  q              quit", "  ?              help", "  [?] or [esc] close"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  }
  EXPECT_EQ(shown.find("scroll"), std::string::npos) << "keys of other screens are not listed";

  // While it is shown, keys of the screen behind do nothing.
  Model still = press(help, {"j", "enter", "1", "/"});
  EXPECT_EQ(middleOf(still), shown);
  EXPECT_EQ(still.selectedIdx, 0);
  EXPECT_EQ(still.currentView, ViewMode::Table);

  EXPECT_EQ(middleOf(press(help, {"?"})), middleOf(table));
  EXPECT_EQ(middleOf(press(help, {"esc"})), middleOf(table));
  EXPECT_TRUE(effectsOf(help.Update(term::KeyMsg{"q"}, kNow).second).quit);
}

TEST_F(KeymapTest, HelpOnAnAnalysisScreenListsItsKeys) {
  Model help = press(feed(readyModel(120, 50), {fetched({RunBuilder("1")})}), {"t", "?"});
  const std::string shown = middleOf(help);
  for (const char* line : {"  Keys: Trends", "  j/k or ↑/↓     scroll a tall screen",
                           "  1              DORA metrics", "  esc            back"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  }
  EXPECT_EQ(shown.find("navigate runs"), std::string::npos) << shown;
  EXPECT_EQ(press(help, {"esc"}).currentView, ViewMode::Trends) << "esc closes the help only";
}

}  // namespace
}  // namespace zelk::dashboard::testing
