// The transport's contract, the same for every HTTP backend: this suite runs against the one
// the build links (libcurl here, WinHTTP in the Windows build under wine), with its services
// in zelk-contract-server, a process of the build machine.
#include "api/http/http_get.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/contract_service.hpp"

namespace zelk::api {
namespace {

using ::testing::StartsWith;
using zelk::testing::ContractService;
using zelk::testing::FixtureBody;
using zelk::testing::ReceivedRequest;
using zelk::testing::ServiceFault;
using namespace std::chrono_literals;

constexpr const char* key = "zk_contract_7d1e";
// The service is built with this same key, and headers are passed as whole "Name: value" lines.
const std::vector<std::string> authorized{std::string("Authorization: Bearer ") + key};

// GoogleTest builds a new fixture object for each test, so every test has its own service, and its
// request and connection counts start from nothing.
class HttpGetContract : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running against a service that did not start.
  void SetUp() override { ASSERT_TRUE(server_.Started()); }

  std::string url(std::string_view path) const { return server_.BaseURL() + std::string(path); }

  // Uses EXPECT because the ASSERT macros need a function that returns void. On an unexpected
  // success it returns an empty string instead of touching error(), so a caller's StartsWith check
  // fails as well.
  static std::string errorText(const Result<HttpResponse>& response) {
    EXPECT_FALSE(response.has_value());
    return response ? "" : response.error().Text();
  }

  ContractService server_{key};
};

TEST_F(HttpGetContract, SendsTheGivenHeadersAndAsksForTheCodingsItDecodes) {
  const Result<HttpResponse> response =
      HttpGet(url("/v1/repos"), {authorized[0], "Accept: application/json"});
  ASSERT_TRUE(response) << response.error().Text();
  EXPECT_EQ(response->Status, 200);
  EXPECT_THAT(std::string(response->Body.View()), StartsWith(R"({"data":[)"));
  const std::vector<ReceivedRequest> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("accept"), "application/json");
  // The test passes no Accept-Encoding header itself, so the value the service saw was added by
  // the transport.
  EXPECT_EQ(requests[0].Header("accept-encoding"), AcceptedEncodings());
  EXPECT_THAT(AcceptedEncodings(), ::testing::EndsWith("gzip"));
}

TEST_F(HttpGetContract, RequestsOfOneSessionShareItsConnection) {
  HttpSession session;
  for (int i = 0; i < 3; ++i) {
    const Result<HttpResponse> response = session.Get(url("/v1/repos"), authorized);
    ASSERT_TRUE(response) << response.error().Text();
  }
  // Counted on the service's side: three requests one after another must have arrived over a
  // single connection.
  EXPECT_EQ(server_.Connections(), 1u);
}

// The dashboard's fetches share one session from threads of their own: each request uses a
// connection no other is using, and the connections outlive them for later requests.
TEST_F(HttpGetContract, ConcurrentRequestsOfOneSessionEachGetAConnection) {
  HttpSession session;
  constexpr int kThreads = 4;
  constexpr int kEach = 5;
  std::atomic<int> answered = 0;
  {
    // A jthread joins when it is destroyed, so the end of this block waits for all the workers.
    // Only after that are the counter and the connection count read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        for (int i = 0; i < kEach; ++i) {
          const Result<HttpResponse> response = session.Get(url("/v1/repos"), authorized);
          // Workers only count their successes. A failed request leaves the total short of 4 * 5 =
          // 20, which the check after the block reports.
          if (response && response->Status == 200) ++answered;
        }
      });
    }
  }
  EXPECT_EQ(answered, kThreads * kEach);
  // An upper bound, not an equality: a thread that starts late may reuse a connection another
  // thread has already finished with.
  EXPECT_LE(server_.Connections(), static_cast<std::size_t>(kThreads));
}

TEST_F(HttpGetContract, AConnectionLostToAFailureIsReplacedByTheNextRequest) {
  HttpSession session;
  // The fault hits only the first request, so the second one shows whether the session recovers
  // after its connection broke in the middle of a body.
  server_.PushFault("/v1/repos", {.TruncateBody = true});
  EXPECT_THAT(errorText(session.Get(url("/v1/repos"), authorized)),
              StartsWith("reading response: "));
  const Result<HttpResponse> after = session.Get(url("/v1/repos"), authorized);
  ASSERT_TRUE(after) << after.error().Text();
  EXPECT_EQ(after->Status, 200);
}

TEST_F(HttpGetContract, AGzipBodyArrivesDecoded) {
  // The text is 16 bytes long, so the decoded body is 160,000 bytes, while far fewer cross the
  // wire.
  const FixtureBody body{.Text = R"({"name":"zelk"},)", .Repeat = 10'000, .Gzip = true};
  server_.SetFixture("/v1/repos", 200, body);
  std::string plain;
  for (std::size_t i = 0; i < body.Repeat; ++i) plain += body.Text;
  const Result<HttpResponse> response = HttpGet(url("/v1/repos"), authorized);
  ASSERT_TRUE(response) << response.error().Text();
  // Compared, not printed: a mismatch would print both bodies whole.
  EXPECT_EQ(response->Body.size(), plain.size());
  EXPECT_TRUE(response->Body.View() == plain);
}

// One row of the limits table. BodyBytes is the decoded size, also for a compressed body, and
// Error decides which branch of the test runs.
struct LimitCase {
  const char* Name;
  bool Compressed;
  std::size_t BodyBytes;
  ServiceFault Fault;
  TransferLimits Limits;
  const char* Error;  // how the error starts; empty: the body arrives whole
};

class HttpGetLimits : public HttpGetContract, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(HttpGetLimits, HoldWhateverTheBodyDoes) {
  const LimitCase& c = GetParam();
  server_.SetFixture("/v1/repos", 200, {.Text = "x", .Repeat = c.BodyBytes, .Gzip = c.Compressed});
  // A fault is pushed for every row. The default one changes nothing, as the rows whose body
  // arrives whole show.
  server_.PushFault("/v1/repos", c.Fault);
  const Result<HttpResponse> response = HttpGet(url("/v1/repos"), authorized, c.Limits);
  if (std::string_view(c.Error).empty()) {
    ASSERT_TRUE(response) << response.error().Text();
    EXPECT_EQ(response->Body.size(), c.BodyBytes);
    // Compared inside EXPECT_TRUE so that a mismatch does not print a body of up to 1 MiB.
    EXPECT_TRUE(response->Body.View() == std::string(c.BodyBytes, 'x'));
  } else {
    EXPECT_THAT(errorText(response), StartsWith(c.Error));
  }
}

// A body of exactly the limit passes and one byte more fails: 64 << 10 is 65536, and the row over
// it sends 65537. The plain error names the body's size because the length is announced up front,
// while the compressed one can name only the limit, since it is noticed during decoding. The
// stalled body fails as "reading response" because the stall of 3 s comes in the body, after the
// exchange has got past the request, and outlasts the 600 ms allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpGetLimits,
    ::testing::Values(
        LimitCase{"plain_at_the_limit", false, 64 << 10, {}, {.MaxBodyBytes = 64 << 10}, ""},
        LimitCase{"plain_over_the_limit",
                  false,
                  (64 << 10) + 1,
                  {},
                  {.MaxBodyBytes = 64 << 10},
                  "reading response: the response body of 65537 bytes is larger than the limit "
                  "of 64 KiB"},
        LimitCase{"compressed_at_the_limit", true, 1 << 20, {}, {.MaxBodyBytes = 1 << 20}, ""},
        // A few kilobytes on the wire that inflate past the limit.
        LimitCase{"compressed_inflating_past_the_limit",
                  true,
                  8 << 20,
                  {},
                  {.MaxBodyBytes = 1 << 20},
                  "reading response: the response body is larger than the limit of 1 MiB"},
        LimitCase{"body_stalling_past_the_time_limit",
                  false,
                  4096,
                  {.BodyStall = 3s},
                  {.Timeout = 600ms},
                  "reading response: Operation timed out after "}),
    [](const auto& param) { return param.param.Name; });

// An error body holds one message; a service that sends megabytes of it is read no further
// than its first 64 KiB, however it is coded, and the status still arrives.
TEST_F(HttpGetContract, AnErrorBodyIsKeptOnlyToItsFirst64KiB) {
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "gzip" : "plain");
    server_.SetFixture("/v1/repos", 500, {.Text = "x", .Repeat = 8 << 20, .Gzip = compressed});
    // The 8 MiB body is over the 1 MiB limit given here, which would be an error for status 200.
    // With status 500 the call still succeeds and hands back the first 65536 bytes.
    const Result<HttpResponse> response =
        HttpGet(url("/v1/repos"), authorized, {.MaxBodyBytes = 1 << 20});
    ASSERT_TRUE(response) << response.error().Text();
    EXPECT_EQ(response->Status, 500);
    EXPECT_EQ(response->Body.size(), std::size_t{64} << 10);
  }
}

TEST_F(HttpGetContract, NoResponseBeforeTheTimeOutIsAnExecutingError) {
  // The delay of 2 s outlasts the 300 ms limit before any response has come, so the failure
  // belongs to executing the request and not to reading the response.
  server_.PushFault("/v1/repos", {.Delay = 2s});
  const Result<HttpResponse> response = HttpGet(url("/v1/repos"), authorized, {.Timeout = 300ms});
  EXPECT_THAT(errorText(response), StartsWith("executing request: Operation timed out after "));
}

// Port 1 on loopback has no server: the connection is refused at once.
TEST_F(HttpGetContract, ARefusedConnectionNamesHostAndPort) {
  EXPECT_THAT(errorText(HttpGet("http://127.0.0.1:1/v1/repos", authorized)),
              StartsWith("executing request: Failed to connect to 127.0.0.1 port 1"));
}

// /hop/N redirects to /hop/N+1; /hop/LAST answers.
void setRedirectChain(ContractService& server, int hops) {
  // With hops = 2, /hop/0 and /hop/1 redirect and /hop/2 answers 200, so following a whole chain
  // takes hops + 1 requests.
  for (int hop = 0; hop < hops; ++hop) {
    server.SetFixture(fmt::format("/hop/{}", hop), 302, {},
                      {fmt::format("location: /hop/{}", hop + 1)});
  }
  server.SetFixture(fmt::format("/hop/{}", hops), 200, {.Text = R"({"data":[]})"});
}

TEST_F(HttpGetContract, FollowsTenRedirectsButNotEleven) {
  setRedirectChain(server_, 10);
  const Result<HttpResponse> ten = HttpGet(url("/hop/0"), authorized);
  ASSERT_TRUE(ten) << ten.error().Text();
  EXPECT_EQ(ten->Status, 200);
  // The first request and the ten redirects that followed it.
  EXPECT_EQ(server_.Requests().size(), 11u);

  server_.ClearFixtures();
  // The service is the same one as above, so without this the count below would include the first
  // chain's eleven requests.
  server_.ClearRequests();
  setRedirectChain(server_, 11);
  EXPECT_THAT(errorText(HttpGet(url("/hop/0"), authorized)), StartsWith("executing request: "));
  // Eleven again, though the chain is longer: /hop/10 is still requested, and its answer is the
  // eleventh redirect, which is not followed. /hop/11 is never asked for.
  EXPECT_EQ(server_.Requests().size(), 11u);
}

TEST_F(HttpGetContract, RedirectsLeadOnlyToHttpOrHttps) {
  for (const char* target : {"ftp://127.0.0.1/x", "file:///etc/passwd"}) {
    SCOPED_TRACE(target);
    server_.ClearRequests();
    server_.SetFixture("/v1/runs", 302, {}, {fmt::format("location: {}", target)});
    EXPECT_THAT(errorText(HttpGet(url("/v1/runs"), authorized)), StartsWith("executing request: "));
    // The one request is the one that was answered with the redirect. The error starts with
    // "executing request" because the first URL was acceptable and only its target was not.
    EXPECT_EQ(server_.Requests().size(), 1u);
  }
}

TEST_F(HttpGetContract, TheKeyNeverFollowsARedirectToAnotherHost) {
  // Both names lead to the same service on the same port, so the host name is the only difference
  // between the two turns. That makes the service itself the witness of whether the key was sent
  // on.
  for (const auto& [host, keyFollows] : {std::pair{"127.0.0.1", true}, {"localhost", false}}) {
    SCOPED_TRACE(host);
    server_.ClearRequests();
    server_.SetFixture("/v1/runs", 302, {},
                       {fmt::format("location: http://{}:{}/v1/repos", host, server_.Port())});
    (void)HttpGet(url("/v1/runs"), authorized);
    const std::vector<ReceivedRequest> requests = server_.Requests();
    // Must be fatal, since the lines below index the second request. The response itself is
    // ignored, as only what the service received matters here.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Target, "/v1/repos");
    EXPECT_EQ(requests[1].HasHeader("authorization"), keyFollows);
  }
}

TEST_F(HttpGetContract, OnlyHttpAndHttpsURLsAreRequested) {
  // These fail as "creating request", before anything is sent, unlike a redirect to the same
  // schemes, which fails while executing.
  for (const char* bad : {"ftp://127.0.0.1:21/x", "file:///etc/passwd", "not a url"}) {
    SCOPED_TRACE(bad);
    EXPECT_THAT(errorText(HttpGet(bad, authorized)), StartsWith("creating request: "));
  }
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(HttpGetContract, FailuresAreNamedByHowFarTheExchangeGot) {
  // Each fault is used up by the request that follows it. A connection dropped before any response
  // counts as executing, and a body cut short counts as reading.
  server_.PushFault("/v1/repos", {.DropConnection = true});
  EXPECT_THAT(errorText(HttpGet(url("/v1/repos"), authorized)), StartsWith("executing request: "));
  server_.PushFault("/v1/repos", {.TruncateBody = true});
  EXPECT_THAT(errorText(HttpGet(url("/v1/repos"), authorized)), StartsWith("reading response: "));
}

}  // namespace
}  // namespace zelk::api
