// zelk.exe of the Windows build, run under wine, against the same local service as this build's
// zelk, on 127.0.0.1: each one-shot command prints the same bytes on both streams and ends with the
// same status, colour off (neither output is a terminal).
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "mock/mock_server.hpp"
#include "support/run_program.hpp"
#include "support/scoped_env.hpp"

namespace zelk::windows {
namespace {

using testing::ProgramResult;

struct ParityCase {
  std::string Name;
  std::vector<std::string> Args;
  // A service answer to script for this case's request, when the generated one is not it.
  std::string FaultPath;
  int FaultStatus = 0;
  // Words that the Windows build says in its own way, and its words in their place.
  std::pair<std::string, std::string> WindowsWords;
};

const std::string kZoeRun = R"({"id":"zoë-日本","provider":"gitlab","repository":"zoë/café",
  "pipeline":"Grüße","branch":"main","commitSha":"1a2b3c4","trigger":"push","status":"failure",
  "updatedAt":"2026-01-05T10:00:00Z","durationMs":61000,"url":"https://ci.example/zoe/1",
  "jobs":[{"name":"build","status":"failure"}]})";

class WindowsParity : public ::testing::TestWithParam<ParityCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    // The generated organisation lives (runs start and finish as time passes): its answers are
    // taken once and kept, so that both builds read the same ones.
    httplib::Client service(server_.BaseURL());
    for (const char* path : {"/v1/runs", "/v1/connections", "/v1/repos", "/v1/metrics/dora",
                             "/v1/metrics/costs", "/v1/metrics/performance"}) {
      const auto answer =
          service.Get(path, {{"Authorization", "Bearer " + std::string(mock::DefaultKey)}});
      ASSERT_TRUE(answer && answer->status == 200) << path;
      std::string body = answer->body;
      // One run of a repository named beyond ASCII, which `--repo` must find by that name.
      if (std::string_view(path) == "/v1/runs") body.insert(body.find('[') + 1, kZoeRun + ",");
      server_.SetFixture(path, 200, body);
    }
    // One run with a fixed id for `run <id>`.
    server_.SetFixture("/v1/runs/101", 200, R"({"data":{"id":"101","provider":"github",
      "repository":"acme/web","pipeline":"CI","branch":"main","commitSha":"9f2c1e7",
      "trigger":"push","status":"success","startedAt":"2026-01-05T09:57:55Z",
      "updatedAt":"2026-01-05T10:00:00Z","durationMs":125000,"url":"https://ci.example/acme/web/101",
      "jobs":[{"name":"build","status":"success","startedAt":"2026-01-05T09:57:55Z",
               "updatedAt":"2026-01-05T09:59:00Z"},
              {"name":"test","status":"failure","startedAt":"2026-01-05T09:59:00Z",
               "updatedAt":"2026-01-05T10:00:00Z"},{"name":"deploy","status":"skipped"}]}})");
    // A run whose id is beyond ASCII: `run <id>` finds it only when the id arrives whole.
    server_.SetFixture("/v1/runs/zoë-日本", 200, R"({"data":)" + kZoeRun + "}");
    const std::filesystem::path dir = configHome() / "zelk";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "config.yaml")
        << "api_url: " << server_.BaseURL() << "\napi_key: " << mock::DefaultKey << "\n";
  }

  ProgramResult linux(const std::vector<std::string>& args) {
    return testing::RunProgram(
        ZELK_BINARY, args,
        {{"HOME", home_.Path().string()}, {"XDG_CONFIG_HOME", configHome().string()}});
  }

  // The same directories, named as Windows programs under wine see them (drive Z: is /).
  ProgramResult windows(const std::vector<std::string>& args) {
    std::vector<std::string> wineArgs{ZELK_WINDOWS_BINARY};
    wineArgs.insert(wineArgs.end(), args.begin(), args.end());
    // Wine converts file names and the environment from the Unix side in the locale's
    // character set, which must be UTF-8 for the names to arrive as they are.
    std::map<std::string, std::string> env{{"HOME", home_.Path().string()},
                                           {"XDG_CONFIG_HOME", "Z:" + configHome().string()},
                                           {"LC_ALL", "C.UTF-8"},
                                           {"WINEDEBUG", "-all"}};
    // The runner's wine prefix, made once: a fresh one per test would take half a minute and
    // print wine's own notes on standard error.
    if (const char* prefix = std::getenv("WINEPREFIX")) {
      env.emplace("WINEPREFIX", prefix);
    } else if (const char* home = std::getenv("HOME")) {
      env.emplace("WINEPREFIX", std::string(home) + "/.wine");
    }
    return testing::RunProgram(WINE_BINARY, wineArgs, env, "", std::chrono::seconds(120));
  }

  // A name beyond ASCII, as a profile folder like C:\Users\Zoë: zelk.exe must find its
  // configuration there, which reading the environment or building paths in the ANSI code page
  // would not.
  std::filesystem::path configHome() const { return home_.Path() / u8"Zoë 日本"; }

  testing::TempDir home_;
  mock::Server server_;
};

// Ages in the reports count minutes from now, so the Windows output is compared with Linux
// runs just before and just after it: a minute that ends in between changes only one of them.
TEST_P(WindowsParity, PrintsWhatTheLinuxBuildPrints) {
  const ParityCase& c = GetParam();
  auto script = [&] {
    if (!c.FaultPath.empty()) server_.PushFault(c.FaultPath, mock::Fault{.Status = c.FaultStatus});
  };
  script();
  const ProgramResult before = linux(c.Args);
  script();
  const ProgramResult onWindows = windows(c.Args);
  script();
  const ProgramResult after = linux(c.Args);

  ASSERT_FALSE(onWindows.TimedOut);
  const ProgramResult& closest = onWindows.Out == after.Out ? after : before;
  std::string expected = closest.Out;
  if (const auto& [linuxWords, windowsWords] = c.WindowsWords; !linuxWords.empty()) {
    ASSERT_NE(expected.find(linuxWords), std::string::npos) << expected;
    expected.replace(expected.find(linuxWords), linuxWords.size(), windowsWords);
  }
  EXPECT_EQ(onWindows.Out, expected);
  EXPECT_EQ(onWindows.Err, closest.Err);
  EXPECT_EQ(onWindows.ExitCode, closest.ExitCode);
}

INSTANTIATE_TEST_SUITE_P(
    OneShotCommands, WindowsParity,
    ::testing::Values(
        ParityCase{"version", {"--version"}}, ParityCase{"runs", {"runs"}},
        ParityCase{"runs_filtered", {"runs", "--status", "failure"}},
        ParityCase{"run", {"run", "101"}}, ParityCase{"connections", {"connections"}},
        ParityCase{"repos", {"repos"}}, ParityCase{"dora", {"dora"}},
        ParityCase{"costs", {"costs"}}, ParityCase{"performance", {"performance"}},
        ParityCase{"insights", {"insights"}}, ParityCase{"insights_json", {"insights", "--json"}},
        ParityCase{"run_jobs", {"run", "101", "--jobs"}},
        ParityCase{"unknown_run", {"run", "no-such-run"}}, ParityCase{"unknown_command", {"rnus"}},
        ParityCase{"bad_flag", {"runs", "--bogus"}},
        ParityCase{"server_error", {"connections"}, "/v1/connections", 500},
        ParityCase{"unauthorized", {"repos"}, "/v1/repos", 401},
        // Arguments beyond ASCII, which the ANSI command line would turn into
        // question marks: each changes what is printed unless it arrives whole.
        ParityCase{"repo_beyond_ascii", {"runs", "--repo", "zoë/café"}},
        ParityCase{"status_beyond_ascii", {"runs", "--status", "fällig"}},
        ParityCase{"run_id_beyond_ascii", {"run", "zoë-日本"}},
        ParityCase{"quoted_beyond_ascii", {"runs", "--repo", "zoë café"}},
        // The configuration file in the words of each system.
        ParityCase{"login_help",
                   {"login", "--help"},
                   "",
                   0,
                   {"~/.config/zelk/config.yaml", R"(%USERPROFILE%\.config\zelk\config.yaml, or )"
                                                  R"(under %XDG_CONFIG_HOME% when it is set)"}}),
    [](const ::testing::TestParamInfo<ParityCase>& tested) { return tested.param.Name; });

}  // namespace
}  // namespace zelk::windows
