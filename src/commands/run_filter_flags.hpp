// The flags that select runs by status, provider, repository, branch and commit, shared by
// `runs`, `dashboard` and `watch` so that all of them read them alike.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "core/error.hpp"

namespace zelk::commands {

struct RunFilterFlags {
  std::string Status;
  std::string Providers;
  std::string Repo;
  std::string Branch;
  // The start of a commit's SHA; valid once CheckCommit has accepted it.
  std::string Commit;
  const CLI::Option* CommitOption = nullptr;
};

// Adds --providers, --repo, --branch and --commit (described by `commitHelp`) to `app`, stored
// into `flags`, which must outlive it: what picks the runs of one change.
void AddRunSelectionFlags(CLI::App& app, RunFilterFlags& flags,
                          const std::string& commitHelp =
                              "Filter by the start of the commit SHA (at least 7 characters)");
// The selection flags and --status.
void AddRunFilterFlags(CLI::App& app, RunFilterFlags& flags);

// Refuses a --commit that was given and is not at least 7 hexadecimal characters: a shorter
// start of a SHA picks the runs of unrelated commits, and a text that is no SHA none at all.
Result<> CheckCommit(const RunFilterFlags& flags);

// Whether `text` can be the start of a commit's SHA that --commit accepts.
bool IsCommitPrefix(std::string_view text);

}  // namespace zelk::commands
