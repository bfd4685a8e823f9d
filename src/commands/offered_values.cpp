/*
 * Maps a command and flag to the words to offer, taken from the same arrays that FilterWarnings
 * checks against, so the two cannot drift apart.
 */
#include "commands/offered_values.hpp"

#include "commands/filter_values.hpp"

namespace zelk::commands {
namespace {

template <std::size_t N>
std::vector<std::string> words(const std::array<std::string_view, N>& known) {
  return {known.begin(), known.end()};
}

}  // namespace

// Both names must match exactly, the flag without its dashes: "status", not "--status".
std::optional<OfferedValues> ValuesOffered(std::string_view command, std::string_view flag) {
  if (command == "runs" && flag == "status") return OfferedValues{words(kRunStatuses)};
  if (command == "runs" && flag == "providers") return OfferedValues{words(kProviders)};
  if ((command == "dora" || command == "costs" || command == "performance") &&
      flag == "providers") {
    return OfferedValues{words(kProviders), true};
  }
  return std::nullopt;
}

}  // namespace zelk::commands
