/*
 * Checks how parseError turns a status code, response headers and a body into an Error. Each
 * result is read in two ways: As<Kind>() gives a pointer that is null when the error is of another
 * kind, and Text() gives the whole line with the kind's prefix. The tests start with the choice of
 * kind and the retry delay, then follow the service's message as it is kept, flattened to one
 * line, masked and cut.
 */
#include "api/errors.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace zelk::api {
namespace {

struct RetryAfterCase {
  const char* Header;  // nullptr: no header at all
  std::int64_t Seconds;
};

// The header counts only if all of it is one integer: "3s" and "1.5" give 5, not 3 or 1. One sign
// is accepted, so "-2" stays -2, while twenty nines do not fit in 64 bits and fall back to 5.
TEST(ParseError, RetryAfterIsTheHeadersWholeIntegerOrFive) {
  const std::vector<RetryAfterCase> cases{
      {"30", 30},
      {"+7", 7},
      {"0", 0},
      {"-2", -2},
      {nullptr, 5},
      {"", 5},
      {"soon", 5},
      {"1.5", 5},
      {"3s", 5},
      {"+-3", 5},
      {"Wed, 21 Oct 2026 07:28:00 GMT", 5},
      {"99999999999999999999", 5},
  };
  for (const RetryAfterCase& c : cases) {
    SCOPED_TRACE(c.Header ? c.Header : "(absent)");
    Headers headers;
    // An absent header and an empty one are separate cases, so nullptr adds no entry at all.
    if (c.Header) headers.emplace("retry-after", c.Header);
    const Error error = parseError(429, headers, "");
    const RateLimitError* limit = error.As<RateLimitError>();
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->RetryAfter, c.Seconds);
    EXPECT_EQ(limit->Message, "Too Many Requests");
    EXPECT_EQ(error.Text(),
              fmt::format("rate limited: Too Many Requests (retry after {}s)", c.Seconds));
  }
}

TEST(ParseError, KindFollowsTheStatusCode) {
  EXPECT_NE(parseError(401, {}, "").As<AuthError>(), nullptr);
  EXPECT_NE(parseError(403, {}, "").As<AuthError>(), nullptr);
  EXPECT_NE(parseError(404, {}, "").As<NotFoundError>(), nullptr);
  EXPECT_NE(parseError(429, {}, "").As<RateLimitError>(), nullptr);
  // 428 and 430 sit on either side of 429, so a range test in place of an exact match would fail
  // here.
  for (int status : {400, 402, 405, 428, 430, 500, 503, 599}) {
    SCOPED_TRACE(status);
    const Error error = parseError(status, {}, "");
    const ServerError* server = error.As<ServerError>();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->StatusCode, status);
  }
}

TEST(ParseError, ServiceMessageIsKeptInTheKind) {
  const Error error =
      parseError(429, {{"retry-after", "2"}}, R"({"error":{"code":"slow_down","message":"easy"}})");
  ASSERT_NE(error.As<RateLimitError>(), nullptr);
  EXPECT_EQ(error.As<RateLimitError>()->Message, "easy");
  EXPECT_EQ(error.Text(), "rate limited: easy (retry after 2s)");
}

// The message ends up on the one error line: a service text with line breaks or tabs must not
// spread it over several lines, nor smuggle control characters through.
TEST(ParseError, ServiceMessageStaysOnOneLine) {
  struct Case {
    int status;
    std::string message;  // as JSON
    std::string text;
  } cases[] = {
      {500, R"(line one\nline two)", "server error (500): line one line two"},
      {401, R"(key\trevoked\n\n)", "authentication error: key revoked  "},
      {404, R"(\u001b[2Jgone\u202Eslow)", "not found: ^[[2Jgone<U+202E>slow"},
  };
  // The messages are raw literals, so their escapes reach the parser as JSON escapes and are
  // decoded before the text is flattened. Each break or tab becomes one space, which is why two
  // trailing line feeds leave two spaces.
  for (const Case& c : cases) {
    const Error error =
        parseError(c.status, {}, R"({"error":{"code":"x","message":")" + c.message + R"("}})");
    EXPECT_EQ(error.Text(), c.text);
  }
}

std::string errorBody(std::string_view message) {
  // Doubled braces are fmt's way to write one brace. The message goes in unescaped, so it must
  // already be valid inside a JSON string.
  return fmt::format(R"({{"error":{{"code":"x","message":"{}"}}}})", message);
}

TEST(ParseError, KeysTheServiceEchoesAreMasked) {
  constexpr std::string_view key = "zk_Secret-42_x";
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"key zk_Secret-42_x was revoked", "key zk_\u2026 was revoked"},
      {"KEY ZK_SECRET-42_X WAS REVOKED", "KEY zk_\u2026 WAS REVOKED"},
      {"key zk_Secr… was revoked", "key zk_\u2026… was revoked"},
      {"(zk_Secret-42_x,zk_other)", "(zk_\u2026,zk_\u2026)"},
      {"prefix zk_ alone, or Zk_9", "prefix zk_ alone, or zk_\u2026"},
      {"no key here", "no key here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Error error = parseError(401, {}, errorBody(c.message), key);
    EXPECT_EQ(error.Text(), std::string("authentication error: ") + c.shown);
    EXPECT_EQ(error.As<AuthError>()->Message, c.shown);
  }
}

TEST(ParseError, AKeyInUseWithoutThePrefixIsMaskedToo) {
  // Nothing in this key marks it as one, so it can be found only by comparison with the key passed
  // as the last argument.
  const Error error = parseError(403, {}, errorBody("token legacy-7f3e is unknown"), "legacy-7f3e");
  EXPECT_EQ(error.Text(), "authentication error: token zk_\u2026 is unknown");
}

TEST(ParseError, AMessageIsCutAfterAThousandCharacters) {
  // 998 letters and two characters of two bytes each make 1000 characters but 1002 bytes, so this
  // passes uncut only if characters are counted.
  const std::string thousand = std::string(998, 'a') + "\u00e9\u00e9";
  EXPECT_EQ(parseError(500, {}, errorBody(thousand)).Text(), "server error (500): " + thousand);
  const Error error = parseError(500, {}, errorBody(thousand + "\u00e9tc"));
  EXPECT_EQ(error.Text(), "server error (500): " + thousand + "\u2026");
}

}  // namespace
}  // namespace zelk::api
