/*
 * Checks how the terminal's background is judged light or dark, and what that changes in the
 * palette. The table feeds DecideBackground a theme setting, a terminal's reply and a colour
 * variable, where nullopt stands for a source that gave nothing. The last test goes through
 * SetBackground, which is shared state that later rendering reads.
 */
#include "style/background.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "style/palette.hpp"

namespace zelk::style {
namespace {

struct BackgroundCase {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  std::optional<std::string> theme;
  std::optional<std::string> answer;
  std::optional<std::string> colorFgBg;
  Background expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the type's namespace.
// Failures then show the name and not raw escape sequences.
void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class DecideBackgroundTest : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(DecideBackgroundTest, ThemeThenAnswerThenColorFgBg) {
  const BackgroundCase& c = GetParam();
  EXPECT_EQ(DecideBackground(c.theme, c.answer, c.colorFgBg), c.expected);
}

// Several rows set sources against each other: BlackAnswer is Dark although "0;15" alone gives
// Light, and ThemeWins overrides both others. In the variable the last field decides, so
// "0;default;7" is judged by 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecideBackgroundTest,
    ::testing::Values(
        BackgroundCase{"Nothing", std::nullopt, std::nullopt, std::nullopt, Background::Unknown},
        BackgroundCase{"WhiteAnswer", std::nullopt, "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",
                       std::nullopt, Background::Light},
        BackgroundCase{"ShortDigits", std::nullopt, "\x1b]11;rgb:f/f/e\x07", std::nullopt,
                       Background::Light},
        BackgroundCase{"BlackAnswer", std::nullopt, "\x1b]11;rgb:0000/0000/0000\x07", "0;15",
                       Background::Dark},
        BackgroundCase{"SolarizedLight", std::nullopt, "\x1b]11;rgb:fdfd/f6f6/e3e3\x1b\\",
                       std::nullopt, Background::Light},
        BackgroundCase{"GarbledAnswerFallsBack", std::nullopt, "\x1b]11;rgb:zz/00\x07", "15;0",
                       Background::Dark},
        BackgroundCase{"ColorFgBgLight", std::nullopt, std::nullopt, "0;15", Background::Light},
        BackgroundCase{"ColorFgBgThreeFields", std::nullopt, std::nullopt, "0;default;7",
                       Background::Light},
        BackgroundCase{"ColorFgBgNotANumber", std::nullopt, std::nullopt, "0;x",
                       Background::Unknown},
        BackgroundCase{"ThemeWins", "dark", "\x1b]11;rgb:ffff/ffff/ffff\x07", "0;15",
                       Background::Dark},
        BackgroundCase{"ThemeLight", "light", std::nullopt, std::nullopt, Background::Light},
        BackgroundCase{"UnknownThemeIsIgnored", "solarized", std::nullopt, "0;15",
                       Background::Light}),
    [](const auto& tested) { return tested.param.name; });

// Bright white becomes the terminal's own foreground on a light background only; every other
// colour is the palette's.
TEST(LightBackground, DrawsBrightWhiteInTheDefaultForeground) {
  constexpr bool color = true;
  EXPECT_EQ(ProviderGitHub.Render("GH", color), "\x1b[97mGH\x1b[0m");
  SetBackground(Background::Light);
  EXPECT_EQ(ProviderGitHub.Render("GH", color), "\x1b[39mGH\x1b[0m");
  EXPECT_EQ(ProviderGitLab.Render("GL", color), "\x1b[38;5;208mGL\x1b[0m");
  SetBackground(Background::Dark);
  // The same palette object changes its output again, so the background is consulted at each
  // Render and not fixed when the style is built.
  EXPECT_EQ(ProviderGitHub.Render("GH", color), "\x1b[97mGH\x1b[0m");
  // Put back for tests that run later in this process, as a Light left behind would turn 97 into
  // 39. The checks above are EXPECTs, so a failed one still reaches this line.
  SetBackground(Background::Unknown);
}

}  // namespace
}  // namespace zelk::style
