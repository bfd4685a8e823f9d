/*
 * Checks that comparing, hashing and storing runs by key gives the same answers as comparing the
 * text from Key(). The pairs in the table carry no expected result: the test derives it from the
 * two texts, then holds SameKey, KeyHash and RunKeySet to it. A separate test fills a set far
 * beyond the size it was made for.
 */
#include "domain/run_key.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/run_builder.hpp"

namespace zelk::domain {
namespace {

using zelk::testing::RunBuilder;

// A run whose key has these three parts; its other fields are the same in every run.
PipelineRun run(std::string_view provider, std::string_view repository, std::string_view id) {
  return RunBuilder(id).Provider(provider).Repository(repository);
}

struct KeyPair {
  std::string name;
  PipelineRun a;
  PipelineRun b;
};

void PrintTo(const KeyPair& c, std::ostream* os) { *os << c.name; }

class SameKeyTest : public ::testing::TestWithParam<KeyPair> {};

// Whatever the fields, a set keyed this way must agree with the joined key's text.
TEST_P(SameKeyTest, AgreesWithTheJoinedKey) {
  // Equal keys must have equal hashes, but different keys may collide, so nothing is asked of the
  // hashes in that case. `contains` is checked before `c.b` is inserted, since afterwards it would
  // be true either way.
  const KeyPair& c = GetParam();
  const bool same = c.a.Key() == c.b.Key();
  EXPECT_EQ(SameKey(c.a, c.b), same);
  if (same) {
    EXPECT_EQ(KeyHash(c.a), KeyHash(c.b));
  }
  RunKeySet set(2);
  EXPECT_TRUE(set.insert(c.a));
  EXPECT_EQ(set.contains(c.b), same);
  EXPECT_EQ(set.insert(c.b), !same);
}

const std::string kLong(300, 'r');

// The colon pairs move a boundary between fields: joined with colons, both runs of
// "ColonShiftsIntoTheId" read a:b:c:d, though no field is equal in all three parts. "ab", "c" and
// "a", "bc" have the same letters but differ once joined with a separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameKeyTest,
    ::testing::Values(
        KeyPair{"SameFields", run("github", "acme/web", "1"), run("github", "acme/web", "1")},
        KeyPair{"OtherId", run("github", "acme/web", "1"), run("github", "acme/web", "2")},
        KeyPair{"OtherRepository", run("github", "acme/web", "1"), run("github", "acme/api", "1")},
        KeyPair{"OtherProvider", run("github", "acme/web", "1"), run("gitlab", "acme/web", "1")},
        KeyPair{"CaseMatters", run("github", "acme/web", "1"), run("GitHub", "acme/web", "1")},
        KeyPair{"ColonShiftsBetweenFields", run("github", "acme:web", "1"),
                run("github:acme", "web", "1")},
        KeyPair{"ColonShiftsIntoTheId", run("a", "b:c", "d"), run("a", "b", "c:d")},
        KeyPair{"SameLengthOtherSplitWithoutColon", run("ab", "c", "1"), run("a", "bc", "1")},
        KeyPair{"EmptyFields", run("", "", ""), run("", "", "")},
        KeyPair{"KeyLongerThanTheStackBuffer", run("github", kLong, "1"),
                run("github", kLong, "1")},
        KeyPair{"LongKeysThatDifferAtTheEnd", run("github", kLong, "1"),
                run("github", kLong, "2")}),
    [](const auto& tested) { return tested.param.name; });

// Lookups use newly built runs with the same fields, so a match must come from the key and not
// from the object's address.
TEST(RunKeySet, GrowsPastItsExpectedSizeWithoutLosingRuns) {
  std::vector<PipelineRun> runs;
  for (int i = 0; i < 1000; ++i) runs.push_back(run("github", "acme/web", std::to_string(i)));
  RunKeySet set(1);
  for (const PipelineRun& r : runs) EXPECT_TRUE(set.insert(r));
  for (const PipelineRun& r : runs) {
    EXPECT_TRUE(set.contains(run("github", "acme/web", r.ID.String()))) << r.ID;
    EXPECT_FALSE(set.insert(r)) << r.ID;
  }
  EXPECT_FALSE(set.contains(run("github", "acme/web", "1000")));
}

}  // namespace
}  // namespace zelk::domain
