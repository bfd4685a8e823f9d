// The reader indexes a body a window at a time. Wherever the windows end (inside a string, an
// escape, a character or a number, between the items of a long list, before a string longer
// than a window), a body reads exactly as it does in one window, and is refused where it is
// refused in one.
#include "api/json/json_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/http/response_body.hpp"
#include "api/json/json_fields.hpp"
#include "api/json/record_schemas.hpp"

namespace zelk::api::json {
namespace {

using Runs = std::vector<domain::PipelineRun>;

// Large enough that every body here lies in one window.
constexpr std::size_t kWhole = std::size_t{1} << 20;

struct Outcome {
  bool read = false;
  Runs runs;
};

Outcome readRuns(const ResponseBody& body, std::size_t windowBytes) {
  Outcome outcome;
  auto reader = Reader::Over(body.data(), body.size(), body.readable(), windowBytes);
  if (!reader) return outcome;
  Envelope<Runs> envelope;
  outcome.read = readValue(*reader, envelope) && reader->AtEnd();
  outcome.runs = std::move(envelope.Data);
  return outcome;
}

// A run whose texts hold what a window may end inside: escaped quotes and backslashes, the
// bytes "},", characters of two to four bytes, and, when `longText`, a commit message longer
// than the smallest windows.
std::string run(int index, int jobs, bool longText) {
  std::string text =
      R"({"id": ")" + std::to_string(index) + R"(", "repository" : "a\"b\\\\},{\"c",)";
  text += "\n  \"commit\": \"h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9D\x84\x9E \\u00e9\\/";
  if (longText) text += std::string(700, 'x') + "\\\\\\\"";
  text += R"(", "durationMs": )" + std::to_string(1234567890123456789 / (index + 1));
  text += R"(, "extra": {"a": [1, -2.5e3, true, false, null, {"b": "},"}]}, "jobs": [)";
  for (int j = 0; j < jobs; ++j) {
    text += std::string(j ? ", " : "") + R"({"name": "job )" + std::to_string(j) +
            R"(", "status": "failed"})";
  }
  return text + "]}";
}

std::string runsBody(int runs) {
  std::string body = "{\"data\": [\r\n";
  for (int i = 0; i < runs; ++i) {
    body += std::string(i ? "," : "") + run(i, i % 7 == 3 ? 20 : i % 3, i % 5 == 2);
  }
  return body + "\t]}";
}

TEST(ReaderWindowTest, ABodyReadsTheSameWhereverItsWindowsEnd) {
  const ResponseBody body(runsBody(40));
  const Outcome whole = readRuns(body, kWhole);
  ASSERT_TRUE(whole.read);
  ASSERT_EQ(whole.runs.size(), 40u);
  EXPECT_EQ(whole.runs[3].Jobs.size(), 20u);
  EXPECT_EQ(whole.runs[2].Repository, "a\"b\\\\},{\"c");
  EXPECT_EQ(whole.runs[2].Commit.View().substr(0, 19),
            "h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9D\x84\x9E \xC3\xA9/");
  // Every window length from the smallest to past the longest run, so that windows end at
  // every kind of byte.
  for (std::size_t window = 64; window < 1200; ++window) {
    const Outcome windowed = readRuns(body, window);
    ASSERT_TRUE(windowed.read) << window;
    ASSERT_EQ(windowed.runs, whole.runs) << window;
  }
}

// Each fault lies in the last run, or after the document, behind windows' worth of good runs.
TEST(ReaderWindowTest, AFaultFarIntoTheBodyIsRefusedInEveryWindow) {
  const std::string good = runsBody(12);
  const std::string head = good.substr(0, good.size() - 3) + ",";
  for (const std::string& fault :
       {std::string(R"({"id": "a)") + '\x01' + R"(b"}]})", std::string(R"({"id": "a\qb"}]})"),
        std::string("{\"id\": \"a\xC3(b\"}]}"), std::string(R"({"id": "a" "b": 1}]})"),
        std::string(R"({"durationMs": tru}]})"), std::string(R"({"id": "a"}]} x)"),
        std::string(R"({"id": "open)"),
        std::string(R"({"id": "a"}]}, "trailing )") + '\x01' + '"'}) {
    const ResponseBody body(head + fault);
    EXPECT_FALSE(readRuns(body, kWhole).read) << fault;
    for (std::size_t window = 64; window < 600; window += 7) {
      EXPECT_FALSE(readRuns(body, window).read) << fault << " in windows of " << window;
    }
  }
}

// A long list is sized from the items seen in a window, however small, and never holds more
// room than the estimate's budget allows.
TEST(ReaderWindowTest, LongListsAreSizedAcrossWindows) {
  std::string body = R"({"data": [)";
  for (int i = 0; i < 3000; ++i) body += std::string(i ? "," : "") + R"({"id": "7"})";
  const ResponseBody whole(body + "]}");
  for (std::size_t window : {std::size_t{64}, std::size_t{100}, std::size_t{4096}, kWhole}) {
    const Outcome outcome = readRuns(whole, window);
    ASSERT_TRUE(outcome.read) << window;
    EXPECT_EQ(outcome.runs.size(), 3000u);
    EXPECT_LE(outcome.runs.capacity(), 3300u) << window;
  }
}

}  // namespace
}  // namespace zelk::api::json
