#include "api/http/body_receiver.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace zelk::api {
namespace {

using namespace std::chrono_literals;

// A transport may decode a long stretch of a compressed body without looking at its clock:
// the time limit must then act on the decoded pieces themselves.
TEST(BodyReceiver, EndsADecodedBodyStillArrivingAfterTheDeadline) {
  BodyReceiver receiver({.Timeout = 250ms}, BodyReceiver::Clock::now() - 1s);
  EXPECT_FALSE(receiver.Receive("{}"));
  ASSERT_TRUE(receiver.Failure().has_value());
  EXPECT_EQ(*receiver.Failure(), "the response took longer than the limit of 250 ms");
}

TEST(BodyReceiver, KeepsEveryPieceUpToTheSizeLimitAndNotOneByteMore) {
  BodyReceiver receiver({.MaxBodyBytes = 10}, BodyReceiver::Clock::now());
  EXPECT_TRUE(receiver.Receive("01234"));
  EXPECT_TRUE(receiver.Receive("56789"));
  EXPECT_FALSE(receiver.Receive("a"));
  EXPECT_EQ(*receiver.Failure(), "the response body is larger than the limit of 10 bytes");
  EXPECT_EQ(receiver.Take().View(), "0123456789");
}

TEST(BodyReceiver, RefusesAnAnnouncedPlainBodyOverTheLimitButNotACompressedOne) {
  BodyReceiver plain({.MaxBodyBytes = 2048}, BodyReceiver::Clock::now());
  EXPECT_FALSE(plain.Expect(200, {{"content-length", "4096"}}));
  EXPECT_EQ(*plain.Failure(), "the response body of 4096 bytes is larger than the limit of 2 KiB");

  // The announced length of a gzip body is its compressed size, which says nothing of the
  // decoded one: only the decoded bytes count.
  BodyReceiver compressed({.MaxBodyBytes = 2048}, BodyReceiver::Clock::now());
  EXPECT_TRUE(compressed.Expect(200, {{"content-length", "4096"}, {"content-encoding", "gzip"}}));
}

TEST(DescribeSize, NamesWholeBinaryUnitsAndBytesOtherwise) {
  EXPECT_EQ(DescribeSize(std::uint64_t{1} << 30), "1 GiB");
  EXPECT_EQ(DescribeSize(3 << 20), "3 MiB");
  EXPECT_EQ(DescribeSize(1536), "1536 bytes");
}

}  // namespace
}  // namespace zelk::api
