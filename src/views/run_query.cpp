#include "views/run_query.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "core/text.hpp"

namespace zelk::views {

namespace {

// `lowered` is the query in lower case already, so each comparison lowers one side only.
bool containsIgnoringCase(std::string_view text, std::string_view lowered) {
  // The search returns the end of the text when nothing matches, so an empty field never matches.
  return std::search(text.begin(), text.end(), lowered.begin(), lowered.end(),
                     [](char a, char b) { return AsciiLower(a) == b; }) != text.end();
}

// "failure" or "gitlab" typed whole names the runs of that status or provider; a piece of
// one ("fail") does not, or every "run" typed would also pick the running runs.
bool namesStatusOrProvider(const domain::PipelineRun& run, std::string_view lowered) {
  return EqualIgnoringAsciiCase(run.Status, lowered) ||
         EqualIgnoringAsciiCase(run.Provider, lowered);
}

}  // namespace

domain::SelectedRuns ApplyQuery(const domain::SelectedRuns& runs, std::string_view query) {
  if (query.empty()) return runs;
  const std::string lowered = AsciiLower(query);
  return std::make_shared<const domain::RunSelection>(
      runs->Where([&lowered](const domain::PipelineRun& run) {
        return containsIgnoringCase(run.Repository, lowered) ||
               containsIgnoringCase(run.Pipeline, lowered) ||
               containsIgnoringCase(run.Branch, lowered) || namesStatusOrProvider(run, lowered);
      }));
}

}  // namespace zelk::views
