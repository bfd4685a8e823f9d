// The one way a list of runs is handed to what reads it. Runs come held two ways: a decoded
// response is a list of the runs themselves, while a filtered selection or the dashboard's
// history points into lists held elsewhere. Runs reads either, in order, as `const
// PipelineRun&`, so a report or a screen is written once and never asks which it was given.
//
// Like std::span it owns nothing and is cheap to copy: it must not outlive the list it was
// made from, so it is meant for parameters and short-lived locals.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "domain/run.hpp"

namespace zelk::domain {

class Runs {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = PipelineRun;
    using difference_type = std::ptrdiff_t;
    using pointer = const PipelineRun*;
    using reference = const PipelineRun&;

    iterator() = default;

    reference operator*() const { return refs_ != nullptr ? **refs_ : *run_; }
    pointer operator->() const { return &**this; }
    iterator& operator++() {
      if (refs_ != nullptr) {
        ++refs_;
      } else {
        ++run_;
      }
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator&) const = default;

   private:
    friend class Runs;
    iterator(const PipelineRun* run, const PipelineRun* const* refs) : run_(run), refs_(refs) {}

    const PipelineRun* run_ = nullptr;
    const PipelineRun* const* refs_ = nullptr;
  };

  // No runs.
  Runs() = default;
  // Implicit, so that any list of runs is passed as it is.
  Runs(const std::vector<PipelineRun>& runs)  // NOLINT(google-explicit-constructor)
      : runs_(runs.data()), size_(runs.size()) {}
  Runs(const std::vector<const PipelineRun*>& refs)  // NOLINT(google-explicit-constructor)
      : refs_(refs.data()), size_(refs.size()) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Exactly one of the two pointers is set for a list that is not empty, and the test of
  // which is the same for every run, so a loop over the runs pays for it next to nothing.
  const PipelineRun& operator[](std::size_t index) const {
    return refs_ != nullptr ? *refs_[index] : runs_[index];
  }
  iterator begin() const { return {runs_, refs_}; }
  iterator end() const {
    return refs_ != nullptr ? iterator(nullptr, refs_ + size_) : iterator(runs_ + size_, nullptr);
  }

  // The runs from index `first`, at most `count` of them; none when `first` is past the end.
  Runs Slice(std::size_t first, std::size_t count) const {
    first = std::min(first, size_);
    Runs slice = *this;
    slice.size_ = std::min(count, size_ - first);
    if (refs_ != nullptr) {
      slice.refs_ += first;
    } else if (runs_ != nullptr) {
      slice.runs_ += first;
    }
    return slice;
  }

 private:
  const PipelineRun* runs_ = nullptr;
  const PipelineRun* const* refs_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace zelk::domain
