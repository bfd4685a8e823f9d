// The flags that select runs by status, provider and repository, shared by `runs` and
// `dashboard` so that both read them alike.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace zelk::commands {

struct RunFilterFlags {
  std::string Status;
  std::string Providers;
  std::string Repo;
};

// Adds --status, --providers and --repo to `app`, stored into `flags`, which must outlive it.
void AddRunFilterFlags(CLI::App& app, RunFilterFlags& flags);

}  // namespace zelk::commands
