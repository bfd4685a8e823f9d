#include "domain/job_list.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

namespace zelk::domain {
namespace {

PlacedText place(RecordArena& arena, const Text& text) {
  const std::optional<PlacedText> placed = arena.Place(text);
  if (!placed) throw std::length_error("job texts beyond the list's store");
  return *placed;
}

}  // namespace

JobList::JobList(std::initializer_list<Job> jobs) {
  reserve(jobs.size());
  for (const Job& job : jobs) push_back(job);
}

JobList::JobList(const JobList& other) {
  if (other.empty()) return;
  if (other.arena_->OfOneList()) {
    *this = other.copyInto(RecordArena::ForOneList(other.arena_->Body()));
    return;
  }
  // A response's arena is only read once decoded, so copies share it: their texts stay
  // where the response holds them.
  arena_ = other.arena_;
  grow(other.size_);
  std::memcpy(records_, other.records_, other.size_ * sizeof(Record));
  size_ = other.size_;
}

JobList& JobList::operator=(const JobList& other) {
  if (this != &other) *this = JobList(other);
  return *this;
}

JobList& JobList::operator=(JobList&& other) noexcept {
  if (this != &other) {
    release();
    arena_ = std::move(other.arena_);
    records_ = std::exchange(other.records_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

Job JobList::at(std::size_t index) const {
  if (index >= size()) throw std::out_of_range("JobList::at");
  return (*this)[index];
}

void JobList::push_back(const Job& job) {
  // `job` may borrow from this list, whose arena it must outlive.
  const std::shared_ptr<RecordArena> before = arena_;
  if (before == nullptr) {
    arena_ = RecordArena::ForOneList();
  } else if (!before->TakesTexts()) {
    // The response's arena is only read once decoded: the list takes a store of its own.
    *this = copyInto(RecordArena::ForOneList(before->Body()));
  }
  // A job of this very list may have its texts in the store that placing them grows, which
  // would move them: it is placed from a copy.
  if (arena_->StoreHolds(job.Name) || arena_->StoreHolds(job.Status) ||
      arena_->StoreHolds(job.StartedAt) || arena_->StoreHolds(job.UpdatedAt)) {
    push_back(Job{.Name = std::string_view(job.Name),
                  .Status = std::string_view(job.Status),
                  .StartedAt = std::string_view(job.StartedAt),
                  .UpdatedAt = std::string_view(job.UpdatedAt)});
    return;
  }
  const Record record{.Name = place(*arena_, job.Name),
                      .Status = place(*arena_, job.Status),
                      .StartedAt = place(*arena_, job.StartedAt),
                      .UpdatedAt = place(*arena_, job.UpdatedAt)};
  append(record);
}

void JobList::reserve(std::size_t count) {
  if (count <= capacity_) return;
  if (arena_ == nullptr) arena_ = RecordArena::ForOneList();
  grow(count);
}

JobList JobList::Owned() const { return empty() ? JobList() : copyInto(RecordArena::ForOneList()); }

JobList JobList::copyInto(std::shared_ptr<RecordArena> arena) const {
  JobList copy;
  copy.arena_ = std::move(arena);
  copy.grow(size());
  for (const Job& job : *this) copy.push_back(job);
  return copy;
}

void JobList::grow(std::size_t count) {
  if (count <= capacity_) return;
  if (count > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("JobList");
  void* memory = arena_->Allocate(count * sizeof(Record), alignof(Record));
  if (memory == nullptr) memory = ::operator new(count * sizeof(Record));
  if (size_ != 0) std::memcpy(memory, records_, size_ * sizeof(Record));
  release();
  records_ = static_cast<Record*>(memory);
  capacity_ = static_cast<std::uint32_t>(count);
}

JobList::Record& JobList::append(const Record& record) {
  if (size_ == capacity_) grow(std::max<std::size_t>(4, std::size_t{capacity_} * 2));
  records_[size_] = record;
  return records_[size_++];
}

void JobList::release() noexcept {
  if (records_ != nullptr && !arena_->Holds(records_)) ::operator delete(records_);
  records_ = nullptr;
}

bool operator==(const JobList& a, const JobList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace zelk::domain
