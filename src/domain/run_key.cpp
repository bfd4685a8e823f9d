#include "domain/run_key.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>

namespace zelk::domain {

namespace {

std::size_t joinedLength(const PipelineRun& run) {
  return run.Provider.size() + run.Repository.size() + run.ID.size() + 2;
}

// Keys longer than this are hashed from the built text; real keys are far shorter.
constexpr std::size_t kKeyBuffer = 256;

}  // namespace

bool SameKey(const PipelineRun& a, const PipelineRun& b) {
  if (a.Provider.size() == b.Provider.size() && a.Repository.size() == b.Repository.size()) {
    return a.ID == b.ID && a.Repository == b.Repository && a.Provider == b.Provider;
  }
  // A colon inside a field can shift the parts and still join to the same text.
  return joinedLength(a) == joinedLength(b) && a.Key() == b.Key();
}

std::size_t KeyHash(const PipelineRun& run) {
  // The joined text is hashed, not the fields one by one, so that keys equal only through a
  // colon inside a field hash alike, as SameKey needs.
  const std::size_t length = joinedLength(run);
  if (length > kKeyBuffer) return std::hash<std::string>{}(run.Key());
  char text[kKeyBuffer];
  char* out = text;
  for (const Text* part : {&run.Provider, &run.Repository, &run.ID}) {
    if (part != &run.Provider) *out++ = ':';
    std::memcpy(out, part->data(), part->size());
    out += part->size();
  }
  return std::hash<std::string_view>{}(std::string_view(text, length));
}

RunKeySet::RunKeySet(std::size_t expected)
    // At most half full, so that probe runs stay short.
    : slots_(std::bit_ceil(std::max<std::size_t>(expected * 2, 16))) {}

std::size_t RunKeySet::indexFor(const PipelineRun& run, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.run == nullptr || (slot.hash == hash && SameKey(*slot.run, run))) return i;
  }
}

bool RunKeySet::insert(const PipelineRun& run) {
  const std::size_t hash = KeyHash(run);
  Slot& slot = slots_[indexFor(run, hash)];
  if (slot.run != nullptr) return false;
  slot = Slot{hash, &run};
  if (++size_ * 2 > slots_.size()) grow();
  return true;
}

bool RunKeySet::contains(const PipelineRun& run) const {
  return slots_[indexFor(run, KeyHash(run))].run != nullptr;
}

void RunKeySet::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.run != nullptr) slots_[indexFor(*slot.run, slot.hash)] = slot;
  }
}

}  // namespace zelk::domain
