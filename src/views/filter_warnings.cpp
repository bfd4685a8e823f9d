/*
 * Builds warning lines for filter words that cannot match as typed. The run filter's status and
 * provider go through one shared check, which looks at the known words first and then at the runs
 * themselves. A provider list is instead split at its commas and checked against the known
 * providers alone, since no runs are at hand.
 */
#include "views/filter_warnings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "core/text.hpp"
#include "domain/provider.hpp"
#include "domain/run_status.hpp"

namespace zelk::views {
namespace {

std::string joined(std::span<const std::string_view> words) {
  std::string out;
  for (std::string_view word : words) {
    if (!out.empty()) out += ", ";
    out += word;
  }
  return out;
}

bool known(std::span<const std::string_view> words, std::string_view value) {
  return std::ranges::find(words, value) != words.end();
}

template <class Field>
void warnIfMisleading(std::vector<std::string>& warnings, std::span<const domain::PipelineRun> runs,
                      std::string_view value, Field field, std::span<const std::string_view> words,
                      std::string_view what, std::string_view whatPlural) {
  // The known-word test comes first, so the usual case returns without scanning the runs.
  if (value.empty() || known(words, value)) return;
  // `field` is a pointer to a member of the run, which std::invoke reads; one template thus serves
  // both Status and Provider.
  if (std::ranges::any_of(
          runs, [&](const domain::PipelineRun& run) { return std::invoke(field, run) == value; })) {
    return;
  }
  warnings.push_back(fmt::format("warning: no run has {} {}; {} are {}", what, Quote(value),
                                 whatPlural, joined(words)));
}

}  // namespace

std::vector<std::string> FilterWarnings(std::span<const domain::PipelineRun> runs,
                                        std::string_view status, std::string_view provider) {
  std::vector<std::string> warnings;
  warnIfMisleading(warnings, runs, status, &domain::PipelineRun::Status, domain::kRunStatuses,
                   "status", "statuses");
  warnIfMisleading(warnings, runs, provider, &domain::PipelineRun::Provider, domain::kProviders,
                   "provider", "providers");
  return warnings;
}

std::vector<std::string> ProviderListWarnings(std::string_view providers) {
  std::vector<std::string> warnings;
  // The bound is <= because the last word has no comma after it: for "a,b" start goes 0, 2, 4 and
  // the loop ends past size 3. An empty list makes one pass with an empty word.
  for (std::size_t start = 0; start <= providers.size();) {
    // find gives npos when no comma is left; the min turns that into the end of the text.
    const std::size_t comma = std::min(providers.find(',', start), providers.size());
    const std::string_view word = providers.substr(start, comma - start);
    // Empty words, as from "a,,b" or a trailing comma, are passed over without a warning.
    if (!word.empty() && !known(domain::kProviders, word)) {
      warnings.push_back(fmt::format("warning: unknown provider {}; providers are {}", Quote(word),
                                     joined(domain::kProviders)));
    }
    start = comma + 1;
  }
  return warnings;
}

}  // namespace zelk::views
