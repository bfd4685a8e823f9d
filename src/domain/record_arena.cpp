#include "domain/record_arena.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>

namespace zelk::domain {

RecordArena::~RecordArena() {
  for (const Block& block : blocks_) ::operator delete(block.start);
}

void* RecordArena::Allocate(std::size_t bytes, std::size_t alignment) {
  if (sealed_) return nullptr;
  const auto misalignment = reinterpret_cast<std::uintptr_t>(next_) % alignment;
  std::size_t skip = misalignment == 0 ? 0 : alignment - misalignment;
  if (next_ == nullptr || bytes > static_cast<std::size_t>(end_ - next_) ||
      skip > static_cast<std::size_t>(end_ - next_) - bytes) {
    // Blocks double, so a response of any size takes a few dozen at most; the pages of the
    // last block's unused end are never touched.
    const std::size_t size =
        std::max(blocks_.empty() ? firstBlockBytes_ : blocks_.back().size * 2, bytes);
    blocks_.reserve(blocks_.size() + 1);
    auto* start = static_cast<std::byte*>(::operator new(size));
    blocks_.push_back({start, size});
    next_ = start;
    end_ = start + size;
    skip = 0;  // operator new aligns for every fundamental type
  }
  void* memory = next_ + skip;
  next_ += skip + bytes;
  return memory;
}

bool RecordArena::Holds(const void* memory) const noexcept {
  const auto* byte = static_cast<const std::byte*>(memory);
  // Newest first: a list is most often given back soon after it was made.
  return std::any_of(blocks_.rbegin(), blocks_.rend(), [byte](const Block& block) {
    return std::less_equal<>()(block.start, byte) && std::less<>()(byte, block.start + block.size);
  });
}

std::shared_ptr<RecordArena> RecordArena::ForOneList(std::string_view body) {
  auto arena = std::make_shared<RecordArena>();
  arena->ReadFrom(body);
  arena->Seal();
  arena->oneList_ = true;
  return arena;
}

void RecordArena::ReadFrom(std::string_view body) {
  body_ = body;
  store_.clear();
}

std::optional<PlacedText> RecordArena::keep(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max() ||
      store_.size() >= PlacedText::kInStore || text.size() > PlacedText::kInStore - store_.size()) {
    return std::nullopt;
  }
  const auto where = static_cast<std::uint32_t>(store_.size()) | PlacedText::kInStore;
  store_.append(text);
  return PlacedText{where, static_cast<std::uint32_t>(text.size())};
}

std::vector<std::size_t> RecordArena::BlockSizes() const {
  std::vector<std::size_t> sizes;
  sizes.reserve(blocks_.size());
  for (const Block& block : blocks_) sizes.push_back(block.size);
  return sizes;
}

}  // namespace zelk::domain
