/*
 * Checks that a Runs view shows the same runs in the same order whether it is made from a list of
 * runs or from a list of pointers. HeldRuns owns the runs, the fixture makes a view of one form,
 * and the helpers collect the addresses seen by iteration and by index. Comparing addresses rather
 * than contents also proves that the view copies no run.
 */
#include "domain/runs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::domain {
namespace {

// Five runs held both ways a list of runs comes: the runs themselves, and pointers to them in
// another order, so that a view of the pointers that read the runs' own order would show.
struct HeldRuns {
  std::vector<PipelineRun> runs;
  std::vector<const PipelineRun*> refs;

  // The list gets its full size before any address is taken, since growing it later would leave
  // refs dangling. A copied HeldRuns would still point at the first one's runs.
  HeldRuns() : runs(5) {
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i].ID = std::to_string(i);
    for (std::size_t i : {3, 0, 4, 1, 2}) refs.push_back(&runs[i]);
  }
};

enum class Held { List, Pointers };

struct ViewCase {
  Held held;
  const char* name;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class RunsViewTest : public ::testing::TestWithParam<ViewCase> {
 protected:
  HeldRuns held_;

  Runs view() const { return GetParam().held == Held::List ? Runs(held_.runs) : Runs(held_.refs); }
  // The runs the view must show, in order, as addresses: the very runs held, not copies.
  std::vector<const PipelineRun*> expected() const {
    if (GetParam().held == Held::Pointers) return held_.refs;
    std::vector<const PipelineRun*> all;
    for (const PipelineRun& run : held_.runs) all.push_back(&run);
    return all;
  }
};

std::vector<const PipelineRun*> iterated(Runs runs) {
  std::vector<const PipelineRun*> seen;
  for (const PipelineRun& run : runs) seen.push_back(&run);
  return seen;
}

std::vector<const PipelineRun*> indexed(Runs runs) {
  std::vector<const PipelineRun*> seen;
  for (std::size_t i = 0; i < runs.size(); ++i) seen.push_back(&runs[i]);
  return seen;
}

TEST_P(RunsViewTest, ShowsTheHeldRunsInTheirOrderByIterationAndByIndex) {
  const Runs runs = view();
  EXPECT_EQ(runs.size(), 5u);
  EXPECT_FALSE(runs.empty());
  EXPECT_EQ(iterated(runs), expected());
  EXPECT_EQ(indexed(runs), expected());
  EXPECT_EQ(runs.begin()->ID, expected().front()->ID);
}

TEST_P(RunsViewTest, SliceKeepsTheRunsInRangeAndClampsWhatIsPastTheEnd) {
  struct Case {
    std::size_t first;
    std::size_t count;
    std::size_t expectedFirst;
    std::size_t expectedCount;
  };
  // Five runs are held, so {3, 10} keeps runs 3 and 4, a count of 2. A start past the end, as in
  // {9, 3}, gives an empty slice; its expected start is 5 so that the iterators built below stay
  // within the list.
  const Case cases[] = {{0, 5, 0, 5}, {1, 2, 1, 2}, {3, 10, 3, 2}, {4, 1, 4, 1},
                        {2, 0, 2, 0}, {5, 1, 5, 0}, {9, 3, 5, 0}};
  const std::vector<const PipelineRun*> all = expected();
  for (const Case& c : cases) {
    const Runs slice = view().Slice(c.first, c.count);
    const std::vector<const PipelineRun*> want(
        all.begin() + static_cast<std::ptrdiff_t>(c.expectedFirst),
        all.begin() + static_cast<std::ptrdiff_t>(c.expectedFirst + c.expectedCount));
    EXPECT_EQ(slice.size(), c.expectedCount) << c.first << "+" << c.count;
    EXPECT_EQ(iterated(slice), want) << c.first << "+" << c.count;
    EXPECT_EQ(indexed(slice), want) << c.first << "+" << c.count;
  }
}

INSTANTIATE_TEST_SUITE_P(Held, RunsViewTest,
                         ::testing::Values(ViewCase{Held::List, "List"},
                                           ViewCase{Held::Pointers, "Pointers"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Runs, EmptyListsOfEitherKindShowNothing) {
  const std::vector<PipelineRun> noRuns;
  const std::vector<const PipelineRun*> noRefs;
  // The empty lists are named variables that outlive the views made from them. The slice asks for
  // three runs of none and must clamp to zero.
  for (const Runs runs : {Runs(), Runs(noRuns), Runs(noRefs), Runs(noRuns).Slice(0, 3)}) {
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(runs.size(), 0u);
    EXPECT_TRUE(runs.begin() == runs.end());
  }
}

}  // namespace
}  // namespace zelk::domain
