/*
 * Maps a command and a flag to the words the flag accepts. ValuesOffered sends "json" to
 * jsonFieldsOf, which picks the record type by command, and answers other flags from the domain's
 * tables. The same flag can differ by command: "providers" is a single word for "runs" but a comma
 * list for "dora".
 */
#include "cli/offered_values.hpp"

#include "domain/provider.hpp"
#include "domain/run_status.hpp"
#include "wire/insights_json.hpp"
#include "wire/records_json.hpp"

namespace zelk::cli {
namespace {

// Copies the views into owned strings, so the result can be kept and changed freely.
template <std::size_t N>
std::vector<std::string> words(const std::array<std::string_view, N>& known) {
  return {known.begin(), known.end()};
}

// The members --json can keep, for the command that prints `Record`s.
template <class Record>
std::optional<OfferedValues> jsonFields() {
  return OfferedValues{wire::MemberNames<Record>(), true};
}

// The record chosen here has to be the one the command checks its fields against, or completion
// would offer names that CheckJsonFields refuses.
std::optional<OfferedValues> jsonFieldsOf(std::string_view command) {
  if (command == "runs" || command == "run" || command == "watch") {
    return jsonFields<domain::PipelineRun>();
  }
  if (command == "connections") return jsonFields<domain::Connection>();
  if (command == "repos") return jsonFields<domain::Repository>();
  if (command == "dora") return jsonFields<domain::DORAMetrics>();
  if (command == "costs") return jsonFields<domain::CostMetrics>();
  if (command == "performance") return jsonFields<domain::PerformanceMetrics>();
  if (command == "insights") return jsonFields<domain::Insights>();
  return std::nullopt;
}

}  // namespace

// Both names are compared exactly, the flag without its dashes; "--status" would find nothing.
std::optional<OfferedValues> ValuesOffered(std::string_view command, std::string_view flag) {
  if (flag == "json") return jsonFieldsOf(command);
  const bool filtersRuns = command == "runs" || command == "dashboard";
  if (filtersRuns && flag == "status") return OfferedValues{words(domain::kRunStatuses)};
  // Insights filters the runs it fetched, so it compares one word as the runs filters do.
  if ((filtersRuns || command == "watch" || command == "insights") && flag == "providers") {
    return OfferedValues{words(domain::kProviders)};
  }
  if ((command == "dora" || command == "costs" || command == "performance") &&
      flag == "providers") {
    return OfferedValues{words(domain::kProviders), true};
  }
  return std::nullopt;
}

}  // namespace zelk::cli
