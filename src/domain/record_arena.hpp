// Memory for the lists inside the records of one response (a run's jobs), taken in a few large
// blocks while the response is decoded instead of one heap allocation a list, and given back
// all at once when the last list in it is gone. A run list of 100,000 runs otherwise makes
// 100,000 small allocations and touches their pages one by one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace zelk::domain {

class RecordArena {
 public:
  // The first block takes `firstBlockBytes`, each next one twice the last: a caller that knows
  // roughly how much its lists need takes one or two blocks.
  static constexpr std::size_t kSmallestBlock = std::size_t{64} << 10;
  explicit RecordArena(std::size_t firstBlockBytes = kSmallestBlock) noexcept
      : firstBlockBytes_(std::max(firstBlockBytes, kSmallestBlock)) {}
  ~RecordArena();
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;

  // `bytes` aligned for any object of at most `alignment` (no more than a fundamental
  // alignment), or null once sealed.
  void* Allocate(std::size_t bytes, std::size_t alignment);
  // Ends the arena's growth: lists that grow or are copied into later take heap memory. The
  // decoder seals the arena before the records can reach another thread, so the arena needs
  // no lock: after that it is only read.
  void Seal() noexcept { sealed_ = true; }
  // Whether `memory` came from this arena, which gives nothing back before it ends.
  bool Holds(const void* memory) const noexcept;
  // The sizes of the blocks taken from the heap so far, oldest first.
  std::vector<std::size_t> BlockSizes() const;

 private:
  struct Block {
    std::byte* start;
    std::size_t size;
  };

  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t firstBlockBytes_;
  bool sealed_ = false;
};

// Allocates from an arena that every list using it keeps alive, or from the heap when it has
// none (a list made anywhere but in the decoder) or the arena is sealed. Copying a list makes a
// copy on the heap, so no copy keeps a response's memory alive.
template <class T>
class RecordAllocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  RecordAllocator() noexcept = default;
  explicit RecordAllocator(std::shared_ptr<RecordArena> arena) noexcept
      : arena_(std::move(arena)) {}
  template <class U>
  RecordAllocator(const RecordAllocator<U>& other) noexcept : arena_(other.arena()) {}  // NOLINT

  T* allocate(std::size_t count) {
    if (arena_ != nullptr && count <= std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      if (void* memory = arena_->Allocate(count * sizeof(T), alignof(T))) {
        return static_cast<T*>(memory);
      }
    }
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* memory, std::size_t count) noexcept {
    if (arena_ != nullptr && arena_->Holds(memory)) return;
    std::allocator<T>().deallocate(memory, count);
  }
  RecordAllocator select_on_container_copy_construction() const noexcept { return {}; }

  const std::shared_ptr<RecordArena>& arena() const noexcept { return arena_; }

  template <class U>
  friend bool operator==(const RecordAllocator& a, const RecordAllocator<U>& b) noexcept {
    return a.arena_ == b.arena();
  }

 private:
  std::shared_ptr<RecordArena> arena_;
};

}  // namespace zelk::domain
