/*
 * Runs DecideColor over a table of terminal flags and environments. Each row's variables are
 * served by a lookup function handed to DecideColor, so the rows neither read nor change the
 * environment of the test process.
 */
#include "style/color.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zelk::style {
namespace {

struct ColorCase {
  std::string name;
  bool terminal;
  // A variable left out of the map is unset, which is not the same as one mapped to "".
  std::map<std::string, std::string> env;
  bool expected;
};

class DecideColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(DecideColorTest, FollowsTerminalAndEnvironment) {
  const ColorCase& c = GetParam();
  // Answers as std::getenv does, with null for an unset variable. The pointers lead into the row's
  // own map, which outlives the call.
  auto getenv = [&](const char* name) -> const char* {
    auto it = c.env.find(name);
    return it == c.env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(DecideColor(c.terminal, getenv), c.expected);
}

// The rows fix the precedence: a non-empty NO_COLOR wins over CLICOLOR_FORCE, which wins over both
// a pipe and TERM=dumb. An empty value counts as unset, and CLICOLOR_FORCE=0 forces nothing. With
// CLICOLOR_FORCE=1 and NO_COLOR=x the answer is therefore false.
INSTANTIATE_TEST_SUITE_P(
    Table, DecideColorTest,
    ::testing::Values(
        ColorCase{"Terminal", true, {{"TERM", "xterm-256color"}}, true},
        ColorCase{"TerminalNoEnvironment", true, {}, true},
        ColorCase{"Pipe", false, {{"TERM", "xterm-256color"}}, false},
        ColorCase{"NoColorSet", true, {{"NO_COLOR", "1"}}, false},
        ColorCase{"NoColorEmptyIsUnset", true, {{"NO_COLOR", ""}}, true},
        ColorCase{"CliColorZero", true, {{"CLICOLOR", "0"}}, false},
        ColorCase{"CliColorOne", true, {{"CLICOLOR", "1"}}, true},
        ColorCase{"DumbTerminal", true, {{"TERM", "dumb"}}, false},
        ColorCase{"ForceOnPipe", false, {{"CLICOLOR_FORCE", "1"}}, true},
        ColorCase{"ForceZeroOnPipe", false, {{"CLICOLOR_FORCE", "0"}}, false},
        ColorCase{"ForceEmptyOnPipe", false, {{"CLICOLOR_FORCE", ""}}, false},
        ColorCase{"ForceBeatsDumb", true, {{"CLICOLOR_FORCE", "yes"}, {"TERM", "dumb"}}, true},
        ColorCase{"NoColorBeatsForce", false, {{"CLICOLOR_FORCE", "1"}, {"NO_COLOR", "x"}}, false}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace zelk::style
