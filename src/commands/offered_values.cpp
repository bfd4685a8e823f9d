/*
 * Looks up the fixed words that a command's flag can offer, copied from the domain's lists.
 */
#include "commands/offered_values.hpp"

#include "domain/provider.hpp"
#include "domain/run_status.hpp"

namespace zelk::commands {
namespace {

template <std::size_t N>
std::vector<std::string> words(const std::array<std::string_view, N>& known) {
  // The iterator pair constructs each string explicitly; a string_view does not convert to one
  // implicitly.
  return {known.begin(), known.end()};
}

}  // namespace

std::optional<OfferedValues> ValuesOffered(std::string_view command, std::string_view flag) {
  const bool filtersRuns = command == "runs" || command == "dashboard";
  if (filtersRuns && flag == "status") return OfferedValues{words(domain::kRunStatuses)};
  if (filtersRuns && flag == "providers") return OfferedValues{words(domain::kProviders)};
  if ((command == "dora" || command == "costs" || command == "performance") &&
      flag == "providers") {
    return OfferedValues{words(domain::kProviders), true};
  }
  // Flag names match without dashes, so "--status" ends here, as does "providers" for "insights".
  return std::nullopt;
}

}  // namespace zelk::commands
