#include "domain/run_query.hpp"

#include <memory>
#include <utility>

#include "core/text.hpp"

namespace zelk::domain {

namespace {

// Ends each field in the folded text: no text from the service holds it (control characters
// are cleaned where they enter) and the prompt takes none, so no match spans two fields.
constexpr char kFieldEnd = '\0';

// ASCII letters to lower case in place, written so that the compiler folds many bytes at a
// time: the whole text is folded at once, not field by field.
void foldInPlace(std::string& text) {
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(u + (static_cast<unsigned char>(u - 'A') < 26 ? 'a' - 'A' : 0));
  }
}

// "failure" or "gitlab" typed whole names the runs of that status or provider; a piece of
// one ("fail") does not, or every "run" typed would also pick the running runs.
bool namesStatusOrProvider(const PipelineRun& run, std::string_view query) {
  return EqualIgnoringAsciiCase(run.Status, query) || EqualIgnoringAsciiCase(run.Provider, query);
}

}  // namespace

FoldedRuns::FoldedRuns(RunList runs) : runs_(std::move(runs)) {
  if (!runs_) return;
  std::size_t size = 0;
  for (const PipelineRun& run : *runs_) {
    size += run.Repository.size() + run.Pipeline.size() + run.Branch.size() + 3;
  }
  text_.reserve(size);
  starts_.reserve(runs_->size() + 1);
  for (const PipelineRun& run : *runs_) {
    starts_.push_back(text_.size());
    for (std::string_view field : {run.Repository.View(), run.Pipeline.View(), run.Branch.View()}) {
      text_.append(field);
      text_ += kFieldEnd;
    }
  }
  starts_.push_back(text_.size());
  foldInPlace(text_);
}

std::vector<char> FoldedRuns::Matches(std::string_view query) const {
  std::string folded(query);
  foldInPlace(folded);
  const std::string_view text(text_);
  std::vector<char> matched(starts_.empty() ? 0 : starts_.size() - 1, 0);
  // Each hit marks its run, and the search goes on at the next run: a run that holds the
  // query twice is searched no further. Hits come in order, so finding a hit's run only
  // ever moves forward.
  std::size_t run = 0;
  for (std::size_t at = text.find(folded); at != std::string_view::npos;
       at = text.find(folded, starts_[run])) {
    while (starts_[run + 1] <= at) ++run;
    matched[run] = 1;
    ++run;
  }
  return matched;
}

SelectedRuns ApplyQuery(const SelectedRuns& runs, std::string_view query,
                        const FoldedRuns& folded) {
  if (query.empty()) return runs;
  const std::vector<char> matched = folded.Matches(query);
  const PipelineRun* first = folded.Runs() ? folded.Runs()->data() : nullptr;
  return std::make_shared<const RunSelection>(runs->Where([&](const PipelineRun& run) {
    return matched[&run - first] != 0 || namesStatusOrProvider(run, query);
  }));
}

}  // namespace zelk::domain
