/*
 * Registers the flags that pick runs and checks the commit prefix among them, remembering the
 * --commit option so that CheckCommit can later tell an absent flag from an empty value.
 */
#include "commands/run_filter_flags.hpp"

#include <algorithm>

#include "cli/number_flags.hpp"

namespace zelk::commands {

using cli::InvalidFlagValue;

namespace {

constexpr std::size_t kShortestCommitPrefix = 7;

// Plain comparisons depend on no locale and are defined for negative char values too.
bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

void AddRunSelectionFlags(CLI::App& app, RunFilterFlags& flags, const std::string& commitHelp) {
  app.add_option("--providers", flags.Providers, "Filter by provider");
  app.add_option("--repo", flags.Repo, "Filter by repository name");
  app.add_option("--branch", flags.Branch, "Filter by branch (exact)");
  flags.CommitOption = app.add_option("--commit", flags.Commit, commitHelp);
}

void AddRunFilterFlags(CLI::App& app, RunFilterFlags& flags) {
  app.add_option("--status", flags.Status, "Filter by status (success,failure,running,cancelled)");
  AddRunSelectionFlags(app, flags);
}

bool IsCommitPrefix(std::string_view text) {
  // There is no upper bound: "abc123" is refused for its six characters, "ABC1234" passes.
  return text.size() >= kShortestCommitPrefix && std::ranges::all_of(text, isHexDigit);
}

Result<> CheckCommit(const RunFilterFlags& flags) {
  // A null option means the flags were never added, which passes like an absent --commit. An
  // explicit empty value counts as given and is refused.
  if (flags.CommitOption == nullptr || flags.CommitOption->count() == 0 ||
      IsCommitPrefix(flags.Commit)) {
    return {};
  }
  return Fail(InvalidFlagValue("--commit", flags.Commit, "at least 7 hexadecimal characters"));
}

}  // namespace zelk::commands
