// Memory for the lists inside the records of one response (a run's jobs), taken in a few large
// blocks while the response is decoded instead of one heap allocation a list, and given back
// all at once when the last list in it is gone. A run list of 100,000 runs otherwise makes
// 100,000 small allocations and touches their pages one by one. The arena also says where the
// texts of those lists lie, in eight bytes a text instead of a Text's sixteen: in the response
// body, or in a store of the arena's own for the texts the decoder had to change.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelk::domain {

// Where a text of a list lies, as RecordArena::Place gave it: an offset into the body the
// arena reads from or, with the top bit set, into the arena's own store.
struct PlacedText {
  static constexpr std::uint32_t kInStore = std::uint32_t{1} << 31;
  std::uint32_t Where = 0;
  std::uint32_t Size = 0;
};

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

  // An arena for one list made outside the decoder, or a copy: its records are on the heap
  // (it is sealed), its texts in its store, except those that lie in `body`, which whoever
  // holds the list keeps alive. No other list uses it, so its store may grow after sealing.
  static std::shared_ptr<RecordArena> ForOneList(std::string_view body = {});
  // The body whose texts the lists point into instead of keeping a copy; it empties the store.
  void ReadFrom(std::string_view body);
  std::string_view Body() const noexcept { return body_; }
  bool OfOneList() const noexcept { return oneList_; }
  // Whether Place may still be called: while the decoder fills the arena, or for one list.
  bool TakesTexts() const noexcept { return !sealed_ || oneList_; }
  // Whether `text` lies in the store, where keeping another text may move it.
  bool StoreHolds(std::string_view text) const noexcept {
    return !text.empty() && std::less_equal<>{}(store_.data(), text.data()) &&
           std::less<>{}(text.data(), store_.data() + store_.size());
  }
  // Where `text` is, once kept: in the body when it lies there, else copied into the store.
  // Nothing when the store would pass 2 GiB or `text` 4 GiB (only a hostile response of
  // controls and broken characters, grown by their cleaning, comes near). Inline for the
  // decoder, whose texts nearly all lie in the body.
  std::optional<PlacedText> Place(std::string_view text) {
    if (text.empty()) return PlacedText{};
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(text.data()) -
                                  reinterpret_cast<std::uintptr_t>(body_.data());
    if (offset < body_.size() && text.size() <= body_.size() - offset &&
        offset < PlacedText::kInStore && text.size() <= std::numeric_limits<std::uint32_t>::max()) {
      return PlacedText{static_cast<std::uint32_t>(offset),
                        static_cast<std::uint32_t>(text.size())};
    }
    return keep(text);
  }
  std::string_view TextAt(PlacedText text) const noexcept {
    if (text.Size == 0) return {};
    const char* base = (text.Where & PlacedText::kInStore) != 0 ? store_.data() : body_.data();
    return {base + (text.Where & ~PlacedText::kInStore), text.Size};
  }

 private:
  std::optional<PlacedText> keep(std::string_view text);

  struct Block {
    std::byte* start;
    std::size_t size;
  };

  std::vector<Block> blocks_;
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  std::size_t firstBlockBytes_;
  bool sealed_ = false;
  bool oneList_ = false;
  std::string_view body_;
  std::string store_;
};

}  // namespace zelk::domain
