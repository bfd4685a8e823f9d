// The dashboard's live query, typed at its prompt: of the runs its Filter selected, those whose
// repository, pipeline or branch contains a typed text, or whose status or provider is that
// text, in any letter case; a looser rule than the filters' exact comparisons, for a person
// typing a few letters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "domain/run.hpp"
#include "domain/run_selection.hpp"

namespace zelk::domain {

// The searched fields of every run of a list, folded to lower case once and laid end to end,
// so that each key typed into the filter is one search through one text: a hundred thousand
// runs are searched in well under a millisecond, where comparing field by field, folding
// each character at each comparison, took twenty.
class FoldedRuns {
 public:
  explicit FoldedRuns(RunList runs);

  const RunList& Runs() const { return runs_; }
  // For each run of the list, in its order, whether one of its fields holds `query` (ASCII
  // letters in any case).
  std::vector<char> Matches(std::string_view query) const;

 private:
  RunList runs_;
  std::string text_;
  // Where each run begins in `text_`, and where the last one ends.
  std::vector<std::size_t> starts_;
};

// The very selection passed in when `query` is empty; otherwise the runs of it whose
// Repository, Pipeline or Branch contains `query`, or whose Status or Provider equals it,
// ASCII letters compared without regard to case, in their order, selected by reference over
// the same list. `folded` holds that list.
SelectedRuns ApplyQuery(const SelectedRuns& runs, std::string_view query, const FoldedRuns& folded);

}  // namespace zelk::domain
