/*
 * Starts the mock server on a local port and talks to it over real HTTP with httplib clients,
 * checking statuses, headers and bodies. The fixture class gives each of its tests a server of its
 * own, sends requests through one GET helper, and reaches the fault queues and the request log
 * directly on the server object. The tests on fixture files and on the clock build their own
 * servers, because those options go in at construction. Start must succeed before the port is
 * read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "tools/mock/mock_server.hpp"

namespace zelk::mock {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

constexpr const char* key = "zk_server_test";

class ServerTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test talks to a server that
  // did not start.
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  // One GET with the accepted key unless told otherwise.
  httplib::Result get(const std::string& target, const char* withKey = key) {
    httplib::Client client("127.0.0.1", server_.Port());
    client.set_read_timeout(10s);
    httplib::Headers headers;
    // A null key leaves the header out, while an empty one still sends "Bearer " with nothing
    // after it; the two are separate cases below.
    if (withKey != nullptr) headers.emplace("Authorization", std::string("Bearer ") + withKey);
    return client.Get(target, headers);
  }

  // GoogleTest builds a new fixture object per test, so queued faults and logged requests do not
  // carry over.
  Server server_{Options{.Key = key}};
};

TEST_F(ServerTest, OnlyTheExactBearerKeyIsAccepted) {
  struct Case {
    const char* Name;
    const char* Key;
    int Status;
  };
  for (const Case& c : {Case{"no header", nullptr, 401}, Case{"wrong key", "zk_other", 401},
                        Case{"empty key", "", 401}, Case{"right key", key, 200}}) {
    SCOPED_TRACE(c.Name);
    const httplib::Result res = get("/v1/connections", c.Key);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.Status);
    if (c.Status == 401) {
      EXPECT_EQ(res->body, R"({"error":{"code":"unauthorized","message":"invalid API key"}})");
    } else {
      EXPECT_THAT(res->body, HasSubstr(R"({"data":[{"id":"conn_)"));
    }
  }
}

TEST_F(ServerTest, FaultsAreUsedUpOnePerRequestPathQueueFirst) {
  server_.PushFault("/v1/repos", {.Status = 500, .Body = "first"});
  server_.PushFault(std::string(AnyPath), {.Status = 503, .Body = "any"});
  server_.PushFault("/v1/repos", {.Status = 429, .Headers = {{"retry-after", "3"}}});

  // A request without an answer becomes -1, which matches no expected status, instead of a null
  // result being dereferenced.
  const auto statusOf = [&](const char* path) {
    const httplib::Result res = get(path);
    return res ? res->status : -1;
  };
  // The path's own queue comes first: this takes the 500 although the 503 for any path is waiting
  // too. Connections has no queue of its own and takes the 503, the next repos request takes the
  // 429, and with both queues empty the last one gets the ordinary 200.
  EXPECT_EQ(statusOf("/v1/repos"), 500);
  EXPECT_EQ(statusOf("/v1/connections"), 503);
  const httplib::Result limited = get("/v1/repos");
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->status, 429);
  EXPECT_EQ(limited->get_header_value("Retry-After"), "3");
  EXPECT_EQ(statusOf("/v1/repos"), 200);
}

TEST_F(ServerTest, ADelayOnlyFaultStillAnswersAsTheService) {
  server_.PushFault("/v1/repos", {.Delay = 200ms});
  const auto start = std::chrono::steady_clock::now();
  const httplib::Result res = get("/v1/repos");
  ASSERT_TRUE(res);
  // The clock starts before the request is sent, and only a lower bound is checked, so a slow
  // machine cannot fail this.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  EXPECT_EQ(res->status, 200);
  EXPECT_THAT(res->body, HasSubstr("\"connectionId\""));
}

TEST_F(ServerTest, LogsEachRequestAsReceived) {
  (void)get("/v1/runs?periodDays=7&x=a%2Cb");
  const std::vector<Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "GET");
  // The target is kept undecoded with its query: %2C stays %2C and does not become a comma.
  EXPECT_EQ(requests[0].Target, "/v1/runs?periodDays=7&x=a%2Cb");
  // The lookup ignores case, since the client sent the name as "Authorization". A name the client
  // never sent must not appear in the log.
  EXPECT_EQ(requests[0].Header("AUTHORIZATION"), std::string("Bearer ") + key);
  EXPECT_FALSE(requests[0].HasHeader("remote_addr"));
  server_.ClearRequests();
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(ServerTest, AnswersBadPeriodsUnknownPathsAndUnknownRunsWithErrorBodies) {
  struct Case {
    const char* Target;
    int Status;
    const char* Code;
  };
  for (const Case& c :
       {Case{"/v1/runs?periodDays=soon", 400, "invalid_request"},
        Case{"/v1/metrics/dora?periodDays=0", 400, "invalid_request"},
        Case{"/v1/nothing", 404, "not_found"}, Case{"/v1/runs/does-not-exist", 404, "not_found"}}) {
    SCOPED_TRACE(c.Target);
    const httplib::Result res = get(c.Target);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.Status);
    // The expected text stops right after the code, which leaves the message free to change.
    EXPECT_THAT(res->body, HasSubstr(std::string(R"({"error":{"code":")") + c.Code));
  }
}

TEST(ServerFixtures, ServesFilesNamedAfterThePathAndNothingOutsideTheirDirectory) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zelk-mock-fixtures-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "dir" / "v1");
  std::ofstream(root / "dir" / "v1" / "runs.json") << R"({"data":[]})";
  // This lies one level above the directory served, exactly where the escaping request further
  // down would lead.
  std::ofstream(root / "secret.json") << "secret";

  Server server(Options{.Key = key, .FixturesDir = (root / "dir").string()});
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.Port());
  const httplib::Headers auth{{"Authorization", std::string("Bearer ") + key}};
  // The query plays no part in the file name: this is answered from v1/runs.json.
  const httplib::Result runs = client.Get("/v1/runs?periodDays=7", auth);
  ASSERT_TRUE(runs);
  EXPECT_EQ(runs->status, 200);
  EXPECT_EQ(runs->body, R"({"data":[]})");
  // %2E%2E decodes to "..", so a plain join would give dir/v1/../../secret.json, which is the file
  // planted in root.
  const httplib::Result escape = client.Get("/v1/%2E%2E/%2E%2E/secret", auth);
  ASSERT_TRUE(escape);
  EXPECT_EQ(escape->status, 404);
  EXPECT_THAT(escape->body, Not(HasSubstr("secret")));
  std::filesystem::remove_all(root);
}

TEST(ServerFixtures, ReadsEachFileOnceAndKeepsServingIt) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("zelk-mock-fixtures-once-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "v1");
  std::ofstream(root / "v1" / "repos.json") << R"({"data":["first"]})";

  Server server(Options{.Key = key, .FixturesDir = root.string()});
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.Port());
  const httplib::Headers auth{{"Authorization", std::string("Bearer ") + key}};
  const auto body = [&](const char* path) {
    const httplib::Result res = client.Get(path, auth);
    return res ? std::to_string(res->status) + " " + res->body : std::string("no answer");
  };
  EXPECT_EQ(body("/v1/repos"), R"(200 {"data":["first"]})");
  // Asked for before its file exists, so that the miss is remembered as well as the hit.
  EXPECT_EQ(body("/v1/dora"), R"(404 {"error":{"code":"not_found","message":"no such endpoint"}})");
  // Changed or added afterwards: the first reading stays the answer.
  std::ofstream(root / "v1" / "repos.json") << R"({"data":["second"]})";
  // The temporary stream closes at the end of the statement, so the new content is on disk before
  // the next request.
  std::ofstream(root / "v1" / "dora.json") << R"({"data":{}})";
  EXPECT_EQ(body("/v1/repos"), R"(200 {"data":["first"]})");
  EXPECT_EQ(body("/v1/dora"), R"(404 {"error":{"code":"not_found","message":"no such endpoint"}})");
  std::filesystem::remove_all(root);
}

TEST(ServerFixtures, SendsAFileCompressedAheadToAClientThatAcceptsItsCoding) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("zelk-mock-fixtures-coded-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "v1");
  std::ofstream(root / "v1" / "runs.json") << "plain";
  // The contents are plain words, not real compressed data, so the body alone shows which file was
  // sent.
  std::ofstream(root / "v1" / "runs.json.gz") << "gzip bytes";
  std::ofstream(root / "v1" / "runs.json.zst") << "zstd bytes";

  Server server(Options{.Key = key, .FixturesDir = root.string()});
  ASSERT_TRUE(server.Start());
  struct Case {
    const char* Accepted;
    const char* Coding;  // empty: sent as it is
    const char* Body;
  };
  // With gzip and zstd equally welcome, zstd wins although it is listed last. In the final case
  // q=0 rules zstd out, and GZIP matches despite its capitals.
  for (const Case& c :
       {Case{"", "", "plain"}, Case{"gzip", "gzip", "gzip bytes"},
        Case{"gzip, br, zstd", "zstd", "zstd bytes"}, Case{"br", "", "plain"},  // no such file
        Case{"zstd;q=0, GZIP;q=0.5", "gzip", "gzip bytes"}}) {
    SCOPED_TRACE(c.Accepted);
    httplib::Client client("127.0.0.1", server.Port());
    // The client library would decode the body itself.
    client.set_decompress(false);
    httplib::Headers headers{{"Authorization", std::string("Bearer ") + key}};
    if (std::string_view(c.Accepted).size() > 0) headers.emplace("Accept-Encoding", c.Accepted);
    const httplib::Result res = client.Get("/v1/runs", headers);
    ASSERT_TRUE(res);
    // For an absent header get_header_value returns an empty string, which is what the cases sent
    // as they are expect.
    EXPECT_EQ(res->get_header_value("Content-Encoding"), c.Coding);
    EXPECT_EQ(res->body, c.Body);
  }
  std::filesystem::remove_all(root);
}

TEST(ServerClock, StateFollowsThePinnedClockAndHoldsWithinASecond) {
  const TimePoint start = Now();
  // Atomic because the server may call the clock from its own threads while the test changes the
  // value. The clock captures this and start by reference, so both are declared before the server
  // and outlive it.
  std::atomic<std::int64_t> elapsedSeconds = 0;
  Server server(
      Options{.Key = key,
              .Clock = [&] { return start + std::chrono::seconds(elapsedSeconds.load()); },
              .Origin = start});
  ASSERT_TRUE(server.Start());
  httplib::Client client("127.0.0.1", server.Port());
  const httplib::Headers auth{{"Authorization", std::string("Bearer ") + key}};
  const auto runs = [&] {
    const httplib::Result res = client.Get("/v1/runs?periodDays=7", auth);
    return res ? res->body : std::string();
  };
  const std::string atStart = runs();
  // The pinned clock has not moved between the two requests, so the bodies must agree byte for
  // byte.
  EXPECT_EQ(runs(), atStart);
  // Moves the server's time to start + 60 s without waiting.
  elapsedSeconds = 60;
  const std::string aMinuteLater = runs();
  EXPECT_NE(aMinuteLater, atStart);
  EXPECT_GT(aMinuteLater.size(), atStart.size());
  EXPECT_THAT(aMinuteLater, HasSubstr(R"("status":"running")"));
}

}  // namespace
}  // namespace zelk::mock
