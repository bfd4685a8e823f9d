#include "views/run_query.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/text.hpp"

namespace zelk::views {

namespace {

// `lowered` is the query in lower case already, so each comparison lowers one side only.
bool containsIgnoringCase(std::string_view text, std::string_view lowered) {
  return std::search(text.begin(), text.end(), lowered.begin(), lowered.end(),
                     [](char a, char b) { return AsciiLower(a) == b; }) != text.end();
}

}  // namespace

domain::RunList ApplyQuery(const domain::RunList& runs, std::string_view query) {
  if (query.empty()) return runs;
  const std::string lowered = AsciiLower(query);
  auto matching = std::make_shared<std::vector<domain::PipelineRun>>();
  if (runs) {
    for (const domain::PipelineRun& run : *runs) {
      if (containsIgnoringCase(run.Repository, lowered) ||
          containsIgnoringCase(run.Pipeline, lowered) ||
          containsIgnoringCase(run.Branch, lowered)) {
        matching->push_back(run);
      }
    }
  }
  return matching;
}

}  // namespace zelk::views
