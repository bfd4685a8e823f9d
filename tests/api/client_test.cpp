/*
 * Runs the API client against a mock HTTP server on a local port and checks both ends: the
 * requests the server recorded, and the records or error texts the client returned. A test plants
 * a fixture or a fault for a path where it needs an unusual answer, calls the client, then
 * compares. Recorded requests pile up during a test, so loops that count or list them clear them
 * first. Error texts mostly pass through errorText, which also checks that the key does not appear
 * in them.
 */
#include "api/client.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "api/errors.hpp"
#include "tools/mock/mock_server.hpp"

namespace zelk::api {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace std::chrono_literals;

constexpr const char* key = "zk_test_4f2a9c";

class ClientTest : public ::testing::Test {
 protected:
  // The server knows its key before it starts to answer. A failed ASSERT here makes gtest skip the
  // test body, so no test runs against a server that did not start.
  void SetUp() override {
    server_.SetKey(key);
    ASSERT_TRUE(server_.Start());
  }

  Client client() const { return Client::New(server_.BaseURL(), key); }

  // The path and query as the server received them, still percent-encoded, so that a test can
  // compare the encoding itself.
  std::vector<std::string> targets() const {
    std::vector<std::string> out;
    for (const mock::Request& request : server_.Requests()) out.push_back(request.Target);
    return out;
  }

  // Every error text a user could see, checked for the key on the way.
  template <class T>
  static std::string errorText(const Result<T>& result) {
    EXPECT_FALSE(result.has_value());
    // The failure is already recorded above; returning here keeps error() from being read on a
    // result that holds a value.
    if (result) return "";
    EXPECT_THAT(result.error().Text(), Not(HasSubstr(key)));
    return result.error().Text();
  }

  // gtest builds a new fixture object for each test, so the recorded requests and planted answers
  // of one test do not reach the next.
  mock::Server server_;
};

TEST_F(ClientTest, SendsOnlyTheBearerKeyAndAcceptBesidesTransportHeaders) {
  ASSERT_TRUE(client().ListConnections());
  const std::vector<mock::Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const mock::Request& request = requests[0];
  EXPECT_EQ(request.Method, "GET");
  EXPECT_EQ(request.Header("Authorization"), std::string("Bearer ") + key);
  EXPECT_EQ(request.Header("Accept"), "application/json");
  std::set<std::string> names;
  for (const auto& [name, value] : request.Headers) names.insert(name);
  // The whole set of names is compared, so a header added by the client or its HTTP library, such
  // as a user-agent, fails the test.
  EXPECT_EQ(names, (std::set<std::string>{"accept", "accept-encoding", "authorization", "host"}));
}

struct URLCase {
  const char* Name;
  // A function rather than a ready result, so that the request is made inside the loop, after the
  // earlier requests were cleared.
  std::function<void(const Client&)> Call;
  const char* Target;
};

TEST_F(ClientTest, EachEndpointRequestsItsPathAndEncodedQuery) {
  const MetricsFilter everything{.PeriodDays = 14,
                                 .Providers = "jenkins",
                                 .Organisations = "acme labs",
                                 .RepositorySearch = "pay/api"};
  // Paths and queries are encoded by different rules: a space becomes %20 in a run id but + in a
  // query value, while a slash becomes %2F in both. Query names are expected in alphabetical
  // order, whatever order the filter's fields have. A period of zero or below is left out, and so
  // are filters that were not set.
  const std::vector<URLCase> cases{
      {"runs without period", [](const Client& c) { (void)c.ListRuns(0); }, "/v1/runs"},
      {"runs with negative period", [](const Client& c) { (void)c.ListRuns(-3); }, "/v1/runs"},
      {"runs of a week", [](const Client& c) { (void)c.ListRuns(7); }, "/v1/runs?periodDays=7"},
      {"run id with slash and question mark", [](const Client& c) { (void)c.GetRun("a/b?c"); },
       "/v1/runs/a%2Fb%3Fc"},
      {"run id with unreserved and reserved bytes",
       [](const Client& c) { (void)c.GetRun("Az09-._~ #%{\xC3\xA9"); },
       "/v1/runs/Az09-._~%20%23%25%7B%C3%A9"},
      {"connections", [](const Client& c) { (void)c.ListConnections(); }, "/v1/connections"},
      {"repositories", [](const Client& c) { (void)c.ListRepos(); }, "/v1/repos"},
      {"dora without filter", [](const Client& c) { (void)c.GetDORA({}); }, "/v1/metrics/dora"},
      {"dora with period and providers",
       [](const Client& c) { (void)c.GetDORA({.PeriodDays = 30, .Providers = "github,gitlab"}); },
       "/v1/metrics/dora?periodDays=30&providers=github%2Cgitlab"},
      {"costs with every filter", [&](const Client& c) { (void)c.GetCosts(everything); },
       "/v1/metrics/costs?organisations=acme+labs&periodDays=14&providers=jenkins&"
       "repositorySearch=pay%2Fapi"},
      {"performance with every filter",
       [&](const Client& c) { (void)c.GetPerformance(everything); },
       "/v1/metrics/performance?organisations=acme+labs&periodDays=14&providers=jenkins&"
       "repositorySearch=pay%2Fapi"},
  };
  for (const URLCase& c : cases) {
    SCOPED_TRACE(c.Name);
    server_.ClearRequests();
    c.Call(client());
    EXPECT_EQ(targets(), std::vector<std::string>{c.Target});
  }
}

// The base URL is joined to the path as given, without trimming: "/" followed by "/v1/repos" gives
// "//v1/repos".
TEST_F(ClientTest, BaseURLWithTrailingSlashKeepsTheDoubleSlash) {
  (void)Client::New(server_.BaseURL() + "/", key).ListRepos();
  EXPECT_EQ(targets(), std::vector<std::string>{"//v1/repos"});
}

TEST_F(ClientTest, DecodesWhatTheServiceSendsAndFindsEachListedRunById) {
  const Result<std::vector<domain::PipelineRun>> runs = client().ListRuns(7);
  ASSERT_TRUE(runs) << runs.error().Text();
  ASSERT_FALSE(runs->empty());
  // One run per provider: their ids differ in form (digits, braces, "#").
  std::set<std::string> providersSeen;
  for (const domain::PipelineRun& run : *runs) {
    // insert() reports false in second for a provider already in the set, which skips its further
    // runs.
    if (!providersSeen.insert(run.Provider.String()).second) continue;
    SCOPED_TRACE(run.ID);
    const Result<domain::PipelineRun> one = client().GetRun(run.ID.String());
    ASSERT_TRUE(one) << one.error().Text();
    EXPECT_EQ(one->Key(), run.Key());
  }
  // Without this count the loop would also pass on data from a single provider.
  EXPECT_EQ(providersSeen.size(), 4u);

  const Result<domain::DORAMetrics> dora = client().GetDORA({.PeriodDays = 30});
  ASSERT_TRUE(dora) << dora.error().Text();
  EXPECT_EQ(dora->PeriodDays, 30);
}

TEST_F(ClientTest, UnknownRunIsNotFound) {
  const Result<domain::PipelineRun> run = client().GetRun("no-such-run");
  ASSERT_FALSE(run);
  // As<T>() gives null when the error is of another kind, so this checks the kind apart from the
  // text.
  ASSERT_NE(run.error().As<NotFoundError>(), nullptr);
  EXPECT_EQ(errorText(run), "not found: run not found");
}

struct StatusCase {
  int Status;
  std::string Body;
  std::string Text;
};

TEST_F(ClientTest, ErrorStatusesBecomeTheirKindWithTheServiceMessageOrReasonPhrase) {
  // The service's message is used when the body holds one that is not empty. An empty body, an
  // HTML page or an empty message falls back to the status's reason phrase; 499 has no standard
  // phrase, so nothing follows the colon. The message of the last row holds an escape character,
  // which must reach the error text in caret notation.
  const std::vector<StatusCase> cases{
      {401, R"({"error":{"code":"unauthorized","message":"key revoked"}})",
       "authentication error: key revoked"},
      {403, "", "authentication error: Forbidden"},
      {404, "<html><body>gone</body></html>", "not found: Not Found"},
      {400, "", "server error (400): Bad Request"},
      {499, "", "server error (499): "},
      {500, R"({"error":{"code":"x","message":""}})", "server error (500): Internal Server Error"},
      {503, R"({"error":{"code":"maintenance","message":"back at noon"}})",
       "server error (503): back at noon"},
      {502, "{\"error\":{\"message\":\"evil\\u001b[31mred\"}}",
       "server error (502): evil^[[31mred"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.Status);
    server_.SetFixture("/v1/connections", c.Status, c.Body);
    const Result<std::vector<domain::Connection>> result = client().ListConnections();
    EXPECT_EQ(errorText(result), c.Text);
    if (result) continue;
    const Error& error = result.error();
    // Comparing both sides as booleans tests the kind in both directions: a 404 that came back as
    // an AuthError fails as surely as a 401 that did not.
    EXPECT_EQ(error.As<AuthError>() != nullptr, c.Status == 401 || c.Status == 403);
    EXPECT_EQ(error.As<NotFoundError>() != nullptr, c.Status == 404);
    if (const ServerError* server = error.As<ServerError>()) {
      EXPECT_EQ(server->StatusCode, c.Status);
    }
  }
}

TEST_F(ClientTest, AWrongKeyIsAnAuthError) {
  const Result<std::vector<domain::Repository>> repos =
      Client::New(server_.BaseURL(), "zk_wrong").ListRepos();
  ASSERT_FALSE(repos);
  EXPECT_NE(repos.error().As<AuthError>(), nullptr);
  EXPECT_EQ(repos.error().Text(), "authentication error: invalid API key");
}

TEST_F(ClientTest, RateLimitIsRetriedOnceAfterTheAskedPause) {
  // The fault answers one request, so the retry gets the server's ordinary data.
  server_.PushFault("/v1/repos", {.Status = 429, .Headers = {{"retry-after", "1"}}});
  const auto start = std::chrono::steady_clock::now();
  const Result<std::vector<domain::Repository>> repos = client().ListRepos();
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(repos) << repos.error().Text();
  EXPECT_FALSE(repos->empty());
  EXPECT_EQ(server_.Requests().size(), 2u);
  EXPECT_GE(waited, 1s);
}

TEST_F(ClientTest, ASecondRateLimitReachesTheCallerWithoutAThirdRequest) {
  // Two faults cover the first request and its one retry. A third request would get the ordinary
  // data and turn the result into a success, which the ASSERT below would catch.
  for (int i = 0; i < 2; ++i) {
    server_.PushFault("/v1/repos", {.Status = 429, .Headers = {{"retry-after", "1"}}});
  }
  const Result<std::vector<domain::Repository>> repos = client().ListRepos();
  ASSERT_FALSE(repos);
  const RateLimitError* limit = repos.error().As<RateLimitError>();
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->RetryAfter, 1);
  EXPECT_EQ(errorText(repos), "rate limited: Too Many Requests (retry after 1s)");
  EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(ClientTest, RateLimitWithoutAUsablePauseWaitsFiveSeconds) {
  // A pause of 0 counts as no usable one, and the client then waits five seconds, so this test
  // takes at least that long.
  server_.PushFault("/v1/repos", {.Status = 429, .Headers = {{"retry-after", "0"}}});
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(client().ListRepos());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(ClientTest, APauseLongerThanAMinuteIsNotWaitedAndNamedInTheError) {
  // 61 lies just past the minute. The last value is the greatest signed 64-bit number, so
  // comparing it or converting it to a finer unit must not overflow, and the error must still
  // print it digit for digit.
  for (const char* seconds : {"61", "3600", "9223372036854775807"}) {
    SCOPED_TRACE(seconds);
    server_.ClearRequests();
    server_.PushFault("/v1/repos", {.Status = 429, .Headers = {{"retry-after", seconds}}});
    const auto start = std::chrono::steady_clock::now();
    const Result<std::vector<domain::Repository>> repos = client().ListRepos();
    // The bound of five seconds rules out both waits: the pause asked for and the default used
    // when no pause is usable.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ASSERT_FALSE(repos);
    EXPECT_NE(repos.error().As<RateLimitError>(), nullptr);
    EXPECT_EQ(errorText(repos),
              fmt::format("rate limited: Too Many Requests (retry after {}s)", seconds));
    EXPECT_EQ(server_.Requests().size(), 1u);
  }
}

TEST_F(ClientTest, AKeyTheServiceEchoesInAnErrorIsMasked) {
  server_.PushFault(
      "/v1/repos", {.Status = 401,
                    .Body = fmt::format(R"({{"error":{{"message":"key {} was revoked"}}}})", key)});
  const Result<std::vector<domain::Repository>> repos = client().ListRepos();
  // The prefix zk_ stays and one ellipsis stands for the rest of the key; errorText has also
  // checked that the full key is absent.
  EXPECT_EQ(errorText(repos), "authentication error: key zk_\u2026 was revoked");
}

TEST_F(ClientTest, AHeaderTooLargeToReadIsNamedAsSuch) {
  // 10 << 20 is 10,485,760, so this one header value alone takes 10 MiB.
  server_.PushFault("/v1/repos",
                    {.Status = 200, .Headers = {{"x-padding", std::string(10 << 20, 'a')}}});
  EXPECT_EQ(errorText(client().ListRepos()), "executing request: the response header is too large");
}

TEST_F(ClientTest, OtherErrorsAreNeverRetried) {
  for (int status : {401, 503}) {
    SCOPED_TRACE(status);
    server_.ClearRequests();
    // The retry-after header that a 429 would obey is sent here too, so it is the status that
    // rules out the retry.
    server_.PushFault("/v1/repos", {.Status = status, .Headers = {{"retry-after", "1"}}});
    EXPECT_FALSE(client().ListRepos());
    EXPECT_EQ(server_.Requests().size(), 1u);
  }
}

TEST_F(ClientTest, EveryStatusBelow400IsSuccessAndItsBodyIsDecoded) {
  struct Case {
    int Status;
    const char* Body;
    const char* Error;  // empty: an empty run list
  };
  // A 204 counts as success as well, so its empty body goes to the decoder and the error comes
  // from there. A null or absent data member gives an empty list, not an error.
  const std::vector<Case> cases{
      {204, "", "decoding response: unexpected end of JSON input"},
      {200, R"({"data":null})", ""},
      {200, R"({"meta":{"page":1}})", ""},
      // A redirect without a Location is not followed; its body is the answer.
      {302, R"({"data":[]})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Status << " " << c.Body);
    server_.SetFixture("/v1/runs", c.Status, c.Body);
    const Result<std::vector<domain::PipelineRun>> runs = client().ListRuns(0);
    if (std::string_view(c.Error).empty()) {
      ASSERT_TRUE(runs) << runs.error().Text();
      EXPECT_TRUE(runs->empty());
    } else {
      EXPECT_EQ(errorText(runs), c.Error);
    }
  }
}

TEST_F(ClientTest, ServiceTextsArriveCleanedOfTerminalControls) {
  // The doubled backslash sends the escape character as a JSON escape, so it comes into being only
  // when the text is decoded; cleaning has to happen after that.
  server_.SetFixture("/v1/repos", 200,
                     "{\"data\":[{\"name\":\"evil\\u001b[31mred\",\"provider\":\"github\","
                     "\"connectionId\":\"c\"}]}");
  const Result<std::vector<domain::Repository>> repos = client().ListRepos();
  ASSERT_TRUE(repos) << repos.error().Text();
  ASSERT_EQ(repos->size(), 1u);
  EXPECT_EQ((*repos)[0].Name, "evil^[[31mred");
}

struct RedirectCase {
  const char* Host;
  bool KeyFollows;
};

TEST_F(ClientTest, RedirectsAreFollowedAndTheKeyStaysWithItsHost) {
  for (const RedirectCase& c :
       {RedirectCase{"127.0.0.1", true}, RedirectCase{"localhost", false}}) {
    SCOPED_TRACE(c.Host);
    server_.ClearRequests();
    // Both host names lead back to the same mock server and port, so the host's text alone decides
    // whether the key goes along.
    server_.SetFixture(
        "/v1/runs", 302, "",
        {{"location", fmt::format("http://{}:{}/v1/repos", c.Host, server_.Port())}});
    // Where the key follows, the answer is a list of repositories read as runs, so the result is
    // examined only in the other case.
    const Result<std::vector<domain::PipelineRun>> result = client().ListRuns(0);
    const std::vector<mock::Request> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].HasHeader("authorization"));
    EXPECT_EQ(requests[1].Target, "/v1/repos");
    EXPECT_EQ(requests[1].HasHeader("authorization"), c.KeyFollows);
    // Without the key the service refuses the redirected request.
    if (!c.KeyFollows) {
      ASSERT_FALSE(result);
      EXPECT_NE(result.error().As<AuthError>(), nullptr);
    }
  }
}

struct TransportCase {
  const char* Name;
  mock::Fault Fault;
  const char* Prefix;
};

TEST_F(ClientTest, TransportFailuresAreNamedByHowFarTheExchangeGot) {
  // The prefix gives the stage reached: no answer at all, an answer that broke off, or a complete
  // one that could not be decoded. The words after it are left open.
  const std::vector<TransportCase> cases{
      {"dropped before any answer", {.DropConnection = true}, "executing request: "},
      {"body cut off", {.TruncateBody = true}, "reading response: "},
      {"body not JSON", {.InvalidBody = true}, "decoding response: "},
  };
  for (const TransportCase& c : cases) {
    SCOPED_TRACE(c.Name);
    server_.PushFault("/v1/runs", c.Fault);
    EXPECT_THAT(errorText(client().ListRuns(7)), StartsWith(c.Prefix));
  }
}

TEST_F(ClientTest, UnreachableServiceIsAnExecutingError) {
  // The inner block starts a server for its port number and ends it again, so that nothing is
  // listening there when the client connects.
  int port = 0;
  {
    mock::Server closed;
    ASSERT_TRUE(closed.Start());
    port = closed.Port();
  }
  const Client unreachable = Client::New(fmt::format("http://127.0.0.1:{}", port), key);
  EXPECT_THAT(errorText(unreachable.ListRepos()), StartsWith("executing request: "));
}

TEST_F(ClientTest, UnusableURLsOrKeysFailBeforeAnyRequest) {
  // In the last row the URL is good and the key is at fault: its CR LF would end the Authorization
  // line and begin a header of its own. It must fail before anything is sent.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"not a url", key},
      {"ftp://127.0.0.1:21", key},
      {"http://exa mple.com", key},
      {server_.BaseURL(), std::string(key) + "\r\nX-Injected: 1"},
  };
  for (const auto& [base, apiKey] : cases) {
    SCOPED_TRACE(base);
    EXPECT_THAT(errorText(Client::New(base, apiKey).ListRepos()), StartsWith("creating request: "));
  }
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(ClientTest, RunIdsThatLeaveTheirSegmentAreRefusedBeforeAnyRequest) {
  // An empty id would leave the path /v1/runs/, and under URL rules "." and ".." are steps within
  // a path, so they would lead to the list or above it instead of to a run.
  for (const char* id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(errorText(client().GetRun(id)), "invalid run id");
  }
  EXPECT_TRUE(server_.Requests().empty());
  // Only the dot segments are refused.
  (void)client().GetRun("...");
  EXPECT_EQ(targets(), std::vector<std::string>{"/v1/runs/..."});
}

TEST_F(ClientTest, OneClientServesConcurrentCallers) {
  const Client shared = client();
  constexpr int threads = 6;
  constexpr int callsEach = 5;
  // One element for each thread, written by that thread alone and read after the joins, so the
  // counts need no lock. The lambda takes t by value because the loop goes on changing it.
  std::vector<int> successes(threads, 0);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < callsEach; ++i) successes[t] += shared.ListConnections() ? 1 : 0;
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int count : successes) EXPECT_EQ(count, callsEach);
  EXPECT_EQ(server_.Requests().size(), static_cast<std::size_t>(threads * callsEach));
}

}  // namespace
}  // namespace zelk::api
