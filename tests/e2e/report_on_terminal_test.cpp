// The one-shot reports on a terminal: fitted to its width (or to COLUMNS), while in a pipe they
// keep their full layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "style/width.hpp"
#include "support/pty_terminal.hpp"
#include "support/run_builder.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"
#include "tools/mock/mock_server.hpp"
#include "wire/records_json.hpp"

namespace zelk::e2e {
namespace {

using testing::PtyTerminal;

// The lines a program wrote to its terminal, escape sequences and carriage returns left out.
std::vector<std::string> writtenLines(const std::string& output) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    if (c == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
      for (i += 2; i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7e); ++i) {
      }
    } else if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class ReportOnTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start().has_value());
    std::filesystem::create_directories(home_.Path() / "config" / "zelk");
    std::ofstream(home_.Path() / "config" / "zelk" / "config.yaml")
        << "api_url: " << server_.BaseURL() << "\napi_key: " << mock::DefaultKey << "\n";
  }

  std::vector<std::string> environment(std::vector<std::string> extra = {}) const {
    std::vector<std::string> env{"HOME=" + home_.Path().string(),
                                 "XDG_CONFIG_HOME=" + (home_.Path() / "config").string(),
                                 "PATH=/usr/bin:/bin", "ZELK_PAGER=cat", "TERM=xterm-256color"};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  // The lines `zelk args...` wrote to a terminal `cols` wide.
  std::vector<std::string> onTerminal(std::vector<std::string> args, int cols,
                                      std::vector<std::string> extraEnv = {}) {
    std::string error;
    auto term = PtyTerminal::Start({.Program = ZELK_BINARY,
                                    .Args = std::move(args),
                                    .Env = environment(std::move(extraEnv)),
                                    .InheritEnv = false,
                                    .Cols = cols},
                                   &error);
    EXPECT_NE(term, nullptr) << error;
    if (term == nullptr) return {};
    const auto exit = term->WaitExit();
    EXPECT_TRUE(exit && exit->Exited && exit->Code == 0) << term->Screen();
    return writtenLines(term->Output());
  }

  mock::Server server_{mock::Options{.Runs = 60}};
  testing::TempDir home_;
};

// Every row of the runs table fits and ends with its age, in the terminal's width or in the
// width COLUMNS gives.
TEST_F(ReportOnTerminalTest, RunsFitTheTerminalAndShowEveryAge) {
  struct Case {
    int cols;
    std::vector<std::string> env;
    std::int64_t width;
  };
  for (const Case& c : {Case{80, {}, 80}, Case{120, {"COLUMNS=60"}, 60}}) {
    const std::vector<std::string> lines = onTerminal({"runs"}, c.cols, c.env);
    ASSERT_GT(lines.size(), 10u);
    std::size_t rows = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      EXPECT_LE(style::DisplayWidth(line), c.width) << line;
      if (i == 2) {
        EXPECT_NE(line.find("Age"), std::string::npos) << line;
        continue;
      }
      ++rows;
      EXPECT_TRUE(line.ends_with(" ago") || line.ends_with(" -")) << line;
    }
    EXPECT_GT(rows, 10u);
  }
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A report taller than the window goes to less, found on the path, with the options that make
// it quit at once for a short text and keep colours; the pager never sees the API key.
TEST_F(ReportOnTerminalTest, ATallReportGoesThroughLessWithoutTheKey) {
  testing::TempDir bin;
  const std::filesystem::path less = bin.Path() / "less";
  std::ofstream(less) << "#!/bin/sh\n"
                      << "echo \"$@\" > '" << (bin.Path() / "args").string() << "'\n"
                      << "env > '" << (bin.Path() / "env").string() << "'\n"
                      << "cat > '" << (bin.Path() / "input").string() << "'\n";
  std::filesystem::permissions(less, std::filesystem::perms::owner_all);
  std::vector<std::string> env = environment({"PATH=" + bin.Path().string() + ":/usr/bin:/bin",
                                              "ZELK_API_KEY=" + std::string(mock::DefaultKey)});
  std::erase(env, std::string("ZELK_PAGER=cat"));
  std::erase(env, std::string("PATH=/usr/bin:/bin"));
  std::string error;
  auto term = PtyTerminal::Start(
      {.Program = ZELK_BINARY, .Args = {"runs"}, .Env = env, .InheritEnv = false, .Cols = 80},
      &error);
  ASSERT_NE(term, nullptr) << error;
  const auto exit = term->WaitExit();
  ASSERT_TRUE(exit && exit->Exited && exit->Code == 0) << term->Screen();
  EXPECT_EQ(fileText(bin.Path() / "args"), "-FRX\n");
  const std::string paged = fileText(bin.Path() / "input");
  EXPECT_TRUE(paged.starts_with("Total: 60")) << paged;
  EXPECT_EQ(std::count(paged.begin(), paged.end(), '\n'), 63) << paged;
  EXPECT_EQ(fileText(bin.Path() / "env").find(mock::DefaultKey), std::string::npos);
  EXPECT_EQ(term->Output().find("Total: 60"), std::string::npos) << "printed by the pager only";

  // --no-pager, and a report that fits the window, are printed directly.
  std::filesystem::remove(bin.Path() / "args");
  term = PtyTerminal::Start(
      {.Program = ZELK_BINARY, .Args = {"runs", "--no-pager"}, .Env = env, .InheritEnv = false},
      &error);
  ASSERT_NE(term, nullptr) << error;
  ASSERT_TRUE(term->WaitExit());
  EXPECT_NE(term->Output().find("Total: 60"), std::string::npos);
  term = PtyTerminal::Start(
      {.Program = ZELK_BINARY, .Args = {"runs", "--limit", "3"}, .Env = env, .InheritEnv = false},
      &error);
  ASSERT_NE(term, nullptr) << error;
  ASSERT_TRUE(term->WaitExit());
  EXPECT_NE(term->Output().find("Total: 60"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(bin.Path() / "args"));
}

struct BackgroundCase {
  std::string name;
  std::vector<std::string> env;
  std::string answer;
  bool brightWhite;
};

void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class BackgroundTest : public ReportOnTerminalTest,
                       public ::testing::WithParamInterface<BackgroundCase> {};

// GitHub's label is bright white on a dark or unknown background, the terminal's own
// foreground on a light one; a terminal that does not answer costs no more than the bound.
TEST_P(BackgroundTest, BrightWhiteOnlyWhereItShows) {
  const BackgroundCase& c = GetParam();
  std::string error;
  const auto started = std::chrono::steady_clock::now();
  auto term = PtyTerminal::Start({.Program = ZELK_BINARY,
                                  .Args = {"runs", "--limit", "5"},
                                  .Env = environment(c.env),
                                  .InheritEnv = false,
                                  .Cols = 100,
                                  .BackgroundAnswer = c.answer},
                                 &error);
  ASSERT_NE(term, nullptr) << error;
  const auto exit = term->WaitExit();
  ASSERT_TRUE(exit && exit->Exited && exit->Code == 0) << term->Screen();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  const std::string& out = term->Output();
  ASSERT_NE(out.find("GH"), std::string::npos) << term->Screen();
  EXPECT_EQ(out.find("\x1b[97m") != std::string::npos, c.brightWhite);
  EXPECT_EQ(out.find("\x1b[39mGH") != std::string::npos, !c.brightWhite);
  // The answer was read, not left as typed input: nothing of it on screen.
  EXPECT_EQ(term->Screen().find("rgb:"), std::string::npos) << term->Screen();
}

INSTANTIATE_TEST_SUITE_P(
    Themes, BackgroundTest,
    ::testing::Values(BackgroundCase{"NoAnswerKeepsThePalette", {}, "", true},
                      BackgroundCase{"WhiteAnswer", {}, "\x1b]11;rgb:ffff/ffff/ffff\x1b\\", false},
                      BackgroundCase{"BlackAnswer", {}, "\x1b]11;rgb:0000/0000/0000\x07", true},
                      BackgroundCase{"ThemeLight", {"ZELK_THEME=light"}, "", false},
                      BackgroundCase{"ThemeDarkWinsOverTheAnswer",
                                     {"ZELK_THEME=dark"},
                                     "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",
                                     true},
                      BackgroundCase{"LightColorFgBg", {"COLORFGBG=0;15"}, "", false}),
    [](const auto& tested) { return tested.param.name; });

// A watch draws its table in colour from the first poll on, so it learns the background before
// it: GitHub's label is bright white on a dark terminal and never on a light one.
TEST_F(ReportOnTerminalTest, AWatchDrawsInTheColoursOfTheTerminalsBackground) {
  const std::vector<domain::PipelineRun> runs{testing::RunBuilder("101").CommitSha("9f2c1e7d")};
  server_.SetFixture("/v1/runs", 200,
                     R"({"data":)" + wire::ToJson(runs, wire::JsonLayout::Compact) + "}");
  for (const std::string theme : {"dark", "light"}) {
    std::string error;
    auto term = PtyTerminal::Start({.Program = ZELK_BINARY,
                                    .Args = {"watch", "--interval", "1", "--commit", "9f2c1e7d"},
                                    .Env = environment({"ZELK_THEME=" + theme}),
                                    .InheritEnv = false,
                                    .Cols = 100},
                                   &error);
    ASSERT_NE(term, nullptr) << error;
    const auto exit = term->WaitExit();
    ASSERT_TRUE(exit && exit->Exited && exit->Code == 0) << term->Screen();
    const std::string& out = term->Output();
    ASSERT_NE(out.find("GH"), std::string::npos) << term->Screen();
    EXPECT_EQ(out.find("\x1b[97m") != std::string::npos, theme == "dark") << theme;
  }
}

// The insights and a run's job table keep to the terminal's width too; the job table's bars
// reach across it.
TEST_F(ReportOnTerminalTest, InsightsAndTheJobTableFitTheTerminal) {
  std::map<std::string, std::string> env;
  for (const std::string& entry : environment()) {
    env[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
  }
  const testing::ProgramResult list = testing::RunProgram(ZELK_BINARY, {"runs", "--json"}, env);
  const std::size_t id = list.Out.find(R"("id":")");
  ASSERT_NE(id, std::string::npos) << list.Out;
  const std::string runId = list.Out.substr(id + 6, list.Out.find('"', id + 6) - id - 6);
  for (const int cols : {60, 80, 120}) {
    SCOPED_TRACE(cols);
    const std::vector<std::string> insights = onTerminal({"insights"}, cols);
    ASSERT_GT(insights.size(), 12u);
    for (const std::string& line : insights) EXPECT_LE(style::DisplayWidth(line), cols) << line;
    // The detail above the job table is laid out as it always is.
    const std::vector<std::string> run = onTerminal({"run", runId, "--jobs"}, cols);
    const auto table = std::find(run.begin(), run.end(), "  Job timeline");
    ASSERT_NE(table, run.end());
    std::int64_t widest = 0;
    for (auto line = table; line != run.end(); ++line) {
      EXPECT_LE(style::DisplayWidth(*line), cols) << *line;
      if (line->find("█") != std::string::npos) {
        widest = std::max(widest, style::DisplayWidth(*line));
      }
    }
    EXPECT_GT(widest, cols - 10) << "the bars use the terminal's width";
  }
}

// In a pipe the table keeps its full layout whatever COLUMNS says.
TEST_F(ReportOnTerminalTest, APipeKeepsTheFullLayout) {
  std::map<std::string, std::string> env;
  for (const std::string& entry : environment({"COLUMNS=40"})) {
    env[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
  }
  const testing::ProgramResult result = testing::RunProgram(ZELK_BINARY, {"runs"}, env);
  ASSERT_EQ(result.ExitCode, 0) << result.Err;
  const std::vector<std::string> lines = writtenLines(result.Out);
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[2],
            "St  Src  Repository                Pipeline             Branch          Duration   Age"
            "       ");
}

}  // namespace
}  // namespace zelk::e2e
