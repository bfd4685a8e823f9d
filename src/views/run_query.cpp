#include "views/run_query.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace zelk::views {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `lowered` is the query in lower case already, so each comparison lowers one side only.
bool containsIgnoringCase(std::string_view text, std::string_view lowered) {
  return std::search(text.begin(), text.end(), lowered.begin(), lowered.end(),
                     [](char a, char b) { return lower(a) == b; }) != text.end();
}

}  // namespace

domain::RunList ApplyQuery(const domain::RunList& runs, std::string_view query) {
  if (query.empty()) return runs;
  std::string lowered(query);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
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
