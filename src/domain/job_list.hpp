// A run's jobs. A run list of 100,000 runs holds a few hundred thousand jobs, more memory than
// any other part of it once it is decoded, so a list keeps each job as four placed texts of
// eight bytes (RecordArena::Place) and gives its readers Job values made on the fly, whose
// texts borrow from the list: valid while the list is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>

#include "domain/record_arena.hpp"
#include "domain/run_status.hpp"
#include "domain/text.hpp"

namespace zelk::domain {

struct Job {
  Text Name;
  RunStatus Status;
  Text StartedAt;
  Text UpdatedAt;

  bool operator==(const Job&) const = default;
};

class JobList {
 public:
  using value_type = Job;
  using size_type = std::size_t;

  // A job as the list keeps it: where each of its texts lies.
  struct Record {
    PlacedText Name;
    PlacedText Status;
    PlacedText StartedAt;
    PlacedText UpdatedAt;
  };

  class Iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using value_type = Job;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(const JobList* list, std::size_t index) noexcept : list_(list), index_(index) {}
    Job operator*() const { return (*list_)[index_]; }
    Iterator& operator++() noexcept {
      ++index_;
      return *this;
    }
    Iterator operator++(int) noexcept {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const noexcept { return index_ == other.index_; }

   private:
    const JobList* list_ = nullptr;
    std::size_t index_ = 0;
  };

  // The decoder's side of a list: records whose texts `arena` placed, filled as a vector is.
  // The list takes the arena with its first record, so an empty list keeps no arena alive.
  class Packing {
   public:
    using value_type = Record;

    Packing(JobList& list, std::shared_ptr<RecordArena> arena) noexcept
        : list_(list), arena_(std::move(arena)) {}
    RecordArena& Arena() const noexcept { return *arena_; }
    std::size_t size() const noexcept { return list_.size_; }
    std::size_t capacity() const noexcept { return list_.capacity_; }
    void clear() noexcept { list_ = JobList(); }
    void reserve(std::size_t count) {
      adopt();
      list_.grow(count);
    }
    Record& emplace_back() {
      adopt();
      return list_.append(Record{});
    }
    void push_back(const Record& record) {
      adopt();
      list_.append(record);
    }

   private:
    void adopt() {
      if (list_.arena_ == nullptr) list_.arena_ = arena_;
    }

    JobList& list_;
    std::shared_ptr<RecordArena> arena_;
  };

  JobList() = default;
  JobList(std::initializer_list<Job> jobs);  // NOLINT: set like a std::vector
  // A copy has records of its own on the heap. The copy of a decoded list shares the
  // response's arena, which is only read once decoded, as a copied Text shares the body; the
  // copy of any other list borrows the texts that lie in the body its list reads from and
  // copies the rest into a store of its own.
  JobList(const JobList& other);
  JobList& operator=(const JobList& other);
  JobList(JobList&& other) noexcept
      : arena_(std::move(other.arena_)),
        records_(std::exchange(other.records_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  JobList& operator=(JobList&& other) noexcept;
  ~JobList() { release(); }

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  std::size_t capacity() const noexcept { return capacity_; }
  Job operator[](std::size_t index) const {
    const Record& record = records_[index];
    return Job{.Name = Text::Borrow(arena_->TextAt(record.Name)),
               .Status = Text::Borrow(arena_->TextAt(record.Status)),
               .StartedAt = Text::Borrow(arena_->TextAt(record.StartedAt)),
               .UpdatedAt = Text::Borrow(arena_->TextAt(record.UpdatedAt))};
  }
  // Throws std::out_of_range past the end, as a std::vector's at.
  Job at(std::size_t index) const;
  Iterator begin() const noexcept { return {this, 0}; }
  Iterator end() const noexcept { return {this, size()}; }

  // Keeps a copy of the job's texts; throws std::length_error when the list's store is full.
  void push_back(const Job& job);
  void reserve(std::size_t count);
  void clear() noexcept { size_ = 0; }

  // A copy whose texts are all in its own store, so that it needs no response kept alive.
  JobList Owned() const;
  // What holds the records and places their texts; null for a list never given a job.
  const std::shared_ptr<RecordArena>& Arena() const noexcept { return arena_; }
  // Whether the list's records lie in `arena`'s blocks.
  bool RecordsIn(const RecordArena& arena) const noexcept {
    return records_ != nullptr && arena.Holds(records_);
  }

  friend bool operator==(const JobList& a, const JobList& b);

 private:
  JobList copyInto(std::shared_ptr<RecordArena> arena) const;
  // Room for `count` records, in the arena while it gives memory, else on the heap.
  void grow(std::size_t count);
  Record& append(const Record& record);
  void release() noexcept;

  std::shared_ptr<RecordArena> arena_;
  Record* records_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace zelk::domain
