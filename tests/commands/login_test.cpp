// The login dialogue against a real local service: trimming, input without a final line
// break, the key prefix, rejected keys, and what ends up in the configuration file.
#include "commands/login.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/cli_names.hpp"
#include "config/config.hpp"
#include "in_process.hpp"
#include "mock/mock_server.hpp"

namespace zelk::commands {

namespace {

constexpr std::string_view kGoodKey = "zk_live_4f9a2c";
// The prompt ends without a line break, and input from a string stream is not echoed, so in the
// expected texts the next message follows it on the same line.
constexpr std::string_view kPrompt = "Enter your API key: ";

// No configuration file is written here, so a test starts from the defaults unless it writes its
// own.
class LoginTest : public InProcessTest {
 protected:
  void SetUp() override {
    InProcessTest::SetUp();
    server_.SetKey(std::string(kGoodKey));
    ASSERT_TRUE(server_.Start());
  }

  // The input is passed on unchanged, so the caller supplies the line break. The server's address
  // is given as the built-in one, which login uses as long as no file names another service.
  Outcome login(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    IO io{.In = in, .Out = out, .Err = err};
    auto result = runLogin(io, server_.BaseURL());
    return {out.str(), err.str(), result ? "" : result.error().Text(), result.has_value()};
  }

  // The key the service was asked to check, from the bearer header of the only request.
  std::string checkedKey() const {
    // Any count but one returns a text in parentheses, which can't equal a bearer header, so a
    // repeated or absent check fails the caller's comparison and shows the count.
    const auto requests = server_.Requests();
    if (requests.size() != 1) return "(" + std::to_string(requests.size()) + " requests)";
    EXPECT_EQ(requests.front().Target, "/v1/connections");
    return requests.front().Header("Authorization");
  }

  mock::Server server_;
};

TEST_F(LoginTest, StoresTheTrimmedKeyAndSaysWhere) {
  struct Case {
    std::string input;
    std::string what;
  };
  // The Unicode spaces take several bytes each in UTF-8, so trimming byte by byte with isspace
  // would not reliably remove them. The last case shows that input after the first line has no
  // part in the key.
  for (const Case& c :
       {Case{std::string(kGoodKey) + "\n", "plain line"},
        Case{"  \t" + std::string(kGoodKey) + " \r\n", "blanks and CR LF"},
        Case{"\u00a0\u3000" + std::string(kGoodKey) + "\u2003\n", "Unicode spaces"},
        Case{std::string(kGoodKey) + "\nignored after the line\n", "extra input"}}) {
    // Each case starts as a first login: without the old file the defaults are written again, and
    // without the old requests checkedKey finds just one.
    std::filesystem::remove(configFile());
    server_.ClearRequests();
    Outcome outcome = login(c.input);
    ASSERT_TRUE(outcome.Ok) << c.what << ": " << outcome.Error;
    EXPECT_EQ(outcome.Out, std::string(kPrompt) + "Authenticated successfully. Config saved to " +
                               config::Path() + "\n")
        << c.what;
    EXPECT_EQ(checkedKey(), "Bearer " + std::string(kGoodKey)) << c.what;
    // The saved address is the default one, not the test server's: the address given to runLogin
    // says where to check the key and does not end up in the file.
    EXPECT_EQ(configText(), "api_url: " + config::DefaultAPIURL() +
                                "\napi_key: " + std::string(kGoodKey) + "\nrefresh_interval: 15\n")
        << c.what;
  }
}

// The fixture's session bus does not exist, as on a CI machine or over SSH without a session.
TEST_F(LoginTest, WithoutAKeyringTheFileHoldsTheKeyAndOnlyTheFallbackIsAnnounced) {
  struct Case {
    config::KeyStorage storage;
    std::string err;
  };
  // The file is not removed between the cases, so the second login starts from the one that the
  // first saved. The file and standard output must come out the same for both; only the warning
  // differs, since a user who chose the file needs none.
  for (const Case& c :
       {Case{config::KeyStorage::SystemStoreFirst,
             "warning: no system keyring available; the key is stored in plain text in " +
                 config::Path() + "\n"},
        Case{config::KeyStorage::FileOnly, ""}}) {
    std::istringstream in(std::string(kGoodKey) + "\n");
    std::ostringstream out;
    std::ostringstream err;
    IO io{.In = in, .Out = out, .Err = err};
    ASSERT_TRUE(runLogin(io, server_.BaseURL(), c.storage));
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(out.str(), std::string(kPrompt) + "Authenticated successfully. Config saved to " +
                             config::Path() + "\n");
    EXPECT_EQ(configText(), "api_url: " + config::DefaultAPIURL() +
                                "\napi_key: " + std::string(kGoodKey) + "\nrefresh_interval: 15\n");
  }
}

// A key for a staging or self-hosted service is checked there, where the commands will send
// it; the built-in address (server_ stands in for it) never sees it.
TEST_F(LoginTest, ChecksTheKeyAtTheConfiguredServiceAndKeepsTheOtherSettings) {
  mock::Server configured;
  // Both servers accept the same key, so login would succeed at either one. Only the recorded
  // requests tell which of them was asked.
  configured.SetKey(std::string(kGoodKey));
  ASSERT_TRUE(configured.Start());
  std::filesystem::create_directories(configFile().parent_path());
  // The old key must be replaced, while the interval of 30 must survive instead of falling back to
  // 15.
  std::ofstream(configFile()) << "api_url: " << configured.BaseURL()
                              << "\napi_key: zk_old\nrefresh_interval: 30\n";
  Outcome outcome = login(std::string(kGoodKey) + "\n");
  ASSERT_TRUE(outcome.Ok) << outcome.Error;
  ASSERT_EQ(configured.Requests().size(), 1u);
  EXPECT_EQ(configured.Requests().front().Target, "/v1/connections");
  EXPECT_EQ(configured.Requests().front().Header("Authorization"),
            "Bearer " + std::string(kGoodKey));
  EXPECT_TRUE(server_.Requests().empty()) << "the built-in address received the key";
  EXPECT_EQ(configText(), "api_url: " + configured.BaseURL() +
                              "\napi_key: " + std::string(kGoodKey) + "\nrefresh_interval: 30\n");
}

TEST_F(LoginTest, AKeyTheConfiguredServiceRefusesIsNotStoredNorSentElsewhere) {
  std::filesystem::create_directories(configFile().parent_path());
  // Nothing is expected to listen on port 1, so the check fails while connecting, before any
  // answer. The file leaves out refresh_interval on purpose: if login saved it again, a line with
  // the default would appear and the comparison would fail.
  const std::string file = "api_url: http://127.0.0.1:1\napi_key: zk_old\n";
  std::ofstream(configFile()) << file;
  Outcome outcome = login(std::string(kGoodKey) + "\n");
  EXPECT_TRUE(outcome.Error.starts_with("API key validation failed: executing request: "))
      << outcome.Error;
  EXPECT_TRUE(server_.Requests().empty()) << "the built-in address received the key";
  EXPECT_EQ(configText(), file);
}

TEST_F(LoginTest, ChecksTheTypedKeyEvenWhenTheEnvironmentHasOne) {
  // If login sent the key that commands resolve instead of the typed one, the service would get
  // this value and refuse it.
  env_.Set("ZELK_API_KEY", "zk_from_environment");
  Outcome outcome = login(std::string(kGoodKey) + "\n");
  ASSERT_TRUE(outcome.Ok) << outcome.Error;
  EXPECT_EQ(checkedKey(), "Bearer " + std::string(kGoodKey));
  auto stored = config::Load();
  ASSERT_TRUE(stored);
  // APIKey is what the file holds, while ResolveAPIKey also looks at the environment, so the two
  // differ after this login.
  EXPECT_EQ(stored->APIKey, kGoodKey);
  EXPECT_EQ(stored->ResolveAPIKey(), "zk_from_environment") << "the environment still wins";
}

struct RefusedCase {
  std::string name;
  std::string input;
  std::string error;
  // True if the input passes the local checks, so that exactly one request is expected; otherwise
  // there must be none.
  bool asksService;
};

// LoginTest already derives from ::testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class Refused : public LoginTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, SavesNothingAndNeverShowsTheKey) {
  const RefusedCase& c = GetParam();
  Outcome outcome = login(c.input);
  EXPECT_FALSE(outcome.Ok);
  EXPECT_EQ(outcome.Error, c.error);
  EXPECT_EQ(outcome.Out, kPrompt) << "nothing but the prompt";
  EXPECT_EQ(server_.Requests().size(), c.asksService ? 1u : 0u);
  // Looks for the directory, not just the file, so a refused login may not leave even an empty
  // directory behind.
  EXPECT_FALSE(std::filesystem::exists(configFile().parent_path()));
  for (const std::string& text : {outcome.Out, outcome.Err, outcome.Error}) {
    EXPECT_EQ(text.find("zk_wrong_81"), std::string::npos) << text;
  }
}

// Input that ends before a line break is refused even if it holds the good key, whereas an empty
// line counts as an answer and fails the prefix check. The prefix is case-sensitive: "ZK_" is
// refused without a request. Only the last case gets as far as the service.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Refused,
    ::testing::Values(
        RefusedCase{"NoFinalLineBreak", std::string(kGoodKey), "reading input: EOF", false},
        RefusedCase{"NoInput", "", "reading input: EOF", false},
        RefusedCase{"WrongPrefix", "ZK_wrong_81\n", "invalid API key: must start with 'zk_'",
                    false},
        RefusedCase{"EmptyLine", "\n", "invalid API key: must start with 'zk_'", false},
        RefusedCase{"RejectedByTheService", "zk_wrong_81\n",
                    "API key validation failed: authentication error: invalid API key", true}),
    [](const auto& param) { return param.param.name; });

TEST_F(LoginTest, AKeyEchoedByTheServiceIsMasked) {
  server_.SetKey("zk_wrong_81");  // past the key check, the fixture answers
  server_.SetFixture("/v1/connections", 401,
                     R"({"error":{"code":"unauthorized","message":"key zk_wrong_81 is revoked"}})");
  Outcome outcome = login("zk_wrong_81\n");
  // The service's message is kept, but the key in it is cut after its prefix: "zk_wrong_81"
  // becomes "zk_" and an ellipsis.
  EXPECT_EQ(outcome.Error,
            "API key validation failed: authentication error: key zk_\u2026 is revoked");
}

TEST_F(LoginTest, UnreachableServiceFailsTheCheck) {
  // Sets up its own streams because the login helper always passes the running server's address,
  // and this test needs one where nothing answers.
  std::istringstream in(std::string(kGoodKey) + "\n");
  std::ostringstream out;
  IO io{.In = in, .Out = out, .Err = out};
  auto result = runLogin(io, "http://127.0.0.1:1");
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().Text().starts_with("API key validation failed: executing request: "))
      << result.error().Text();
  EXPECT_FALSE(std::filesystem::exists(configFile()));
}

TEST_F(LoginTest, ConfigurationThatCannotBeSavedIsReported) {
  // A dangling link where the directory should be: loading finds no file, saving cannot
  // create the directory (and root could write anywhere, so permissions would not do).
  const auto dir = configFile().parent_path();
  std::filesystem::create_directories(dir.parent_path());
  std::filesystem::create_directory_symlink(home_.Path() / "gone", dir);
  Outcome outcome = login(std::string(kGoodKey) + "\n");
  EXPECT_EQ(outcome.Error, "creating config dir: " + dir.string() + ": Not a directory");
  // The key has been accepted by now, but success may be announced only once the file is saved, so
  // the output stops at the prompt.
  EXPECT_EQ(outcome.Out, kPrompt);
}

class BrokenConfiguration : public LoginTest, public ::testing::WithParamInterface<std::string> {};

// Login writes only a file it understood: anything else stays byte for byte as the user left it.
TEST_P(BrokenConfiguration, IsReportedAndLeftAlone) {
  std::filesystem::create_directories(configFile().parent_path());
  // Binary mode writes the CR LF endings of one case as they are, even on a platform that
  // translates line breaks.
  std::ofstream(configFile(), std::ios::binary) << GetParam();
  Outcome outcome = login(std::string(kGoodKey) + "\n");
  EXPECT_TRUE(outcome.Error.starts_with("parsing config: line ")) << outcome.Error;
  EXPECT_EQ(configText(), GetParam());
  EXPECT_TRUE(server_.Requests().empty()) << "a file that names no clear address gets no key";
}

// In order: an interval that is not a number, a quote that is never closed, a stray line without a
// key after CR LF lines, and the same key given twice. The last is refused, not settled by picking
// one of the values.
INSTANTIATE_TEST_SUITE_P(Files, BrokenConfiguration,
                         ::testing::Values("refresh_interval: soon\n",
                                           "api_url: \"http://host:1\napi_key: zk_a\n",
                                           "api_url: http://host:1\r\napi_key: zk_a\r\nstray\r\n",
                                           "api_key: zk_a\napi_key: zk_b\n"));

}  // namespace
}  // namespace zelk::commands
