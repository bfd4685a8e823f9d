#include "domain/record_arena.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "domain/run.hpp"

namespace zelk::domain {
namespace {

// Allocations of every size and alignment come out aligned, apart from each other and from
// the arena's blocks, which grow so that a large response takes few of them; a sealed arena
// gives out nothing more.
TEST(RecordArenaTest, HandsOutAlignedDisjointMemoryUntilSealed) {
  struct Request {
    std::size_t bytes;
    std::size_t alignment;
  };
  const std::vector<Request> requests = {{1, 1}, {24, 8},      {3, 2},        {80, 16},
                                         {7, 4}, {100'000, 8}, {1 << 20, 16}, {(3 << 20) + 5, 8},
                                         {5, 16}};
  RecordArena arena;
  std::vector<std::pair<const std::byte*, std::size_t>> given;
  for (const Request& request : requests) {
    auto* memory = static_cast<std::byte*>(arena.Allocate(request.bytes, request.alignment));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % request.alignment, 0u) << request.bytes;
    EXPECT_TRUE(arena.Holds(memory));
    EXPECT_TRUE(arena.Holds(memory + request.bytes - 1));
    for (const auto& [start, bytes] : given) {
      EXPECT_TRUE(memory + request.bytes <= start || start + bytes <= memory) << request.bytes;
    }
    given.emplace_back(memory, request.bytes);
  }
  const std::vector<std::size_t> blocksSeen = arena.BlockSizes();
  ASSERT_FALSE(blocksSeen.empty());
  EXPECT_LE(blocksSeen.size(), 8u);
  for (std::size_t i = 1; i < blocksSeen.size(); ++i)
    EXPECT_GE(blocksSeen[i], 2 * blocksSeen[i - 1]);

  const int elsewhere = 0;
  EXPECT_FALSE(arena.Holds(&elsewhere));
  arena.Seal();
  EXPECT_EQ(arena.Allocate(8, 8), nullptr);
  EXPECT_TRUE(arena.Holds(given.front().first));

  // A caller that knows roughly what its lists need sizes the first block.
  RecordArena sized(std::size_t{3} << 20);
  ASSERT_NE(sized.Allocate(8, 8), nullptr);
  EXPECT_EQ(sized.BlockSizes().back(), std::size_t{3} << 20);
}

JobList jobsIn(const std::shared_ptr<RecordArena>& arena, int count) {
  JobList jobs{RecordAllocator<Job>(arena)};
  jobs.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) jobs.push_back(Job{.Name = "job " + std::to_string(i)});
  return jobs;
}

// Lists in an arena keep it alive, whoever holds them and in whatever order they go; copies
// and lists that grow after the arena is sealed are on the heap, so they keep nothing alive
// and never touch an arena from two threads.
TEST(RecordArenaTest, ListsKeepTheirArenaAliveAndCopiesAreOnTheHeap) {
  auto first = std::make_shared<RecordArena>();
  auto second = std::make_shared<RecordArena>();
  const std::weak_ptr<RecordArena> firstWatch = first;
  const std::weak_ptr<RecordArena> secondWatch = second;
  JobList a = jobsIn(first, 3);
  JobList b = jobsIn(second, 2);
  EXPECT_TRUE(first->Holds(a.data()));
  first->Seal();
  second->Seal();
  first.reset();
  second.reset();
  EXPECT_FALSE(firstWatch.expired());

  const JobList copy = a;
  EXPECT_EQ(copy, a);
  EXPECT_EQ(copy.get_allocator().arena(), nullptr);

  a.push_back(Job{.Name = "grown"});  // past its room: the sealed arena gives nothing
  EXPECT_FALSE(firstWatch.lock()->Holds(a.data()));
  EXPECT_EQ(a.at(3).Name, "grown");

  a = std::move(b);  // the first arena's last list lets go of it
  EXPECT_TRUE(firstWatch.expired());
  EXPECT_EQ(a.at(1).Name, "job 1");
  JobList c = copy;
  c = a;  // copied into heap memory of its own
  a = JobList{};
  b = JobList{};
  EXPECT_TRUE(secondWatch.expired());
  EXPECT_EQ(c, (JobList{Job{.Name = "job 0"}, Job{.Name = "job 1"}}));
  EXPECT_EQ(copy.at(2).Name, "job 2");
}

}  // namespace
}  // namespace zelk::domain
