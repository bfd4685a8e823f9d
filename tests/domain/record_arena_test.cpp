#include "domain/record_arena.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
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

// A list filled as the decoder fills one, its records and texts placed by `arena`.
JobList jobsIn(const std::shared_ptr<RecordArena>& arena, int count) {
  JobList jobs;
  JobList::Packing packing(jobs, arena);
  packing.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::optional<PlacedText> name = arena->Place("job " + std::to_string(i));
    packing.emplace_back().Name = name.value();
  }
  return jobs;
}

// Lists in an arena keep it alive, whoever holds them and in whatever order they go; copies
// share the sealed arena with their records on the heap, and lists that grow after it is
// sealed, or owned copies, take texts of their own, so they never change an arena that
// another thread may read.
TEST(RecordArenaTest, ListsKeepTheirArenaAliveAndCopiesAreOnTheHeap) {
  auto first = std::make_shared<RecordArena>();
  auto second = std::make_shared<RecordArena>();
  const std::weak_ptr<RecordArena> firstWatch = first;
  const std::weak_ptr<RecordArena> secondWatch = second;
  JobList a = jobsIn(first, 3);
  JobList b = jobsIn(second, 2);
  EXPECT_TRUE(a.RecordsIn(*first));
  first->Seal();
  second->Seal();
  first.reset();
  second.reset();
  EXPECT_FALSE(firstWatch.expired());

  JobList shared = a;  // shares the sealed arena, its records on the heap
  EXPECT_EQ(shared, a);
  EXPECT_EQ(shared.Arena(), firstWatch.lock());
  EXPECT_FALSE(shared.RecordsIn(*firstWatch.lock()));
  const JobList copy = shared.Owned();
  EXPECT_EQ(copy, a);
  EXPECT_NE(copy.Arena(), firstWatch.lock());

  // The sealed arena takes no more: the list takes a store of its own and lets go of it.
  a.push_back(Job{.Name = "grown"});
  EXPECT_FALSE(a.RecordsIn(*firstWatch.lock()));
  EXPECT_NE(a.Arena(), firstWatch.lock());
  EXPECT_FALSE(firstWatch.expired());  // the shared copy holds it
  EXPECT_EQ(shared.size(), 3u);
  EXPECT_EQ(shared.at(2).Name, "job 2");
  EXPECT_EQ(a.at(3).Name, "grown");
  EXPECT_EQ(a.at(0).Name, "job 0");

  a = std::move(b);
  EXPECT_EQ(a.at(1).Name, "job 1");
  shared = JobList{};  // the first arena's last list lets go of it
  EXPECT_TRUE(firstWatch.expired());
  JobList c = a;  // shares the second arena
  a = JobList{};
  b = JobList{};
  EXPECT_FALSE(secondWatch.expired());
  EXPECT_EQ(c, (JobList{Job{.Name = "job 0"}, Job{.Name = "job 1"}}));
  c = copy;
  EXPECT_TRUE(secondWatch.expired());
  EXPECT_EQ(c.at(2).Name, "job 2");
  EXPECT_THROW(copy.at(3), std::out_of_range);
}

// A job of a list appended to the same list keeps its texts, though they lie in the store the
// list grows.
TEST(RecordArenaTest, AJobOfTheListAppendedToItKeepsItsTexts) {
  const std::string name(40, 'n');
  const std::string status(40, 's');
  JobList jobs{Job{.Name = name, .Status = status, .StartedAt = "a", .UpdatedAt = "b"}};
  for (int i = 0; i < 8; ++i) jobs.push_back(jobs[0]);
  ASSERT_EQ(jobs.size(), 9u);
  for (const Job& job : jobs) {
    EXPECT_EQ(job, (Job{.Name = name, .Status = status, .StartedAt = "a", .UpdatedAt = "b"}));
  }
}

// A list that borrows its texts from a body takes a copy of those it cannot point into, and
// a list owned whole points into no body at all.
TEST(RecordArenaTest, PlacesTextsInTheBodyOrInItsStore) {
  const std::string body = "github acme/web build";
  RecordArena arena;
  arena.ReadFrom(body);
  const std::string_view inBody = std::string_view(body).substr(7, 8);
  const std::string elsewhere = "acme/web";
  const PlacedText borrowed = arena.Place(inBody).value();
  const PlacedText kept = arena.Place(elsewhere).value();
  EXPECT_EQ(borrowed.Where, 7u);
  EXPECT_NE(kept.Where & PlacedText::kInStore, 0u);
  EXPECT_EQ(arena.TextAt(borrowed).data(), inBody.data());
  EXPECT_EQ(arena.TextAt(kept), "acme/web");
  EXPECT_NE(arena.TextAt(kept).data(), elsewhere.data());
  EXPECT_EQ(arena.TextAt(arena.Place("").value()), "");
  // A text that runs past the body's end is not in it.
  RecordArena shorter;
  shorter.ReadFrom(std::string_view(body).substr(0, 15));
  const PlacedText crossing = shorter.Place(std::string_view(body).substr(12, 9)).value();
  EXPECT_NE(crossing.Where & PlacedText::kInStore, 0u);
  EXPECT_EQ(shorter.TextAt(crossing), "web build");

  // A decoded list points into the body, and so does a copy, as a copied Text would; an owned
  // copy and a list made outside the decoder keep copies.
  const auto response = std::make_shared<RecordArena>();
  response->ReadFrom(body);
  JobList decoded;
  JobList::Packing(decoded, response).emplace_back().Name = response->Place(inBody).value();
  response->Seal();
  const JobList copy = decoded;
  const JobList owned = decoded.Owned();
  EXPECT_EQ(decoded.at(0).Name.data(), inBody.data());
  EXPECT_EQ(copy.at(0).Name.data(), inBody.data());
  EXPECT_EQ(owned, decoded);
  EXPECT_NE(owned.at(0).Name.data(), inBody.data());
  JobList made;
  made.push_back(Job{.Name = Text::Borrow(inBody)});
  EXPECT_NE(made.at(0).Name.data(), inBody.data());
  EXPECT_EQ(made, decoded);
  EXPECT_TRUE(owned.Arena()->Body().empty());
}

}  // namespace
}  // namespace zelk::domain
