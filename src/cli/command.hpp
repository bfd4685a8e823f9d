// A node of the command tree: its texts, its flags, its argument check, its action and its
// subcommands. A constructor (NewRunsCmd, NewDashboardCmd, ...) takes nothing and returns a
// finished Command; the root adds them in order and runs the one the arguments select.
#pragma once

#include <CLI/CLI.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/io.hpp"
#include "core/error.hpp"

namespace zelk::cli {

// The positional arguments a command received, in order.
using Args = std::vector<std::string>;

// Runs the command; an error travels back to main, which prints it. Flag values are read
// from variables that the constructor created and the action captured.
using Action = std::function<Result<>(IO& io, const Args& args)>;

// Checks the positional arguments before the action runs.
using ArgsCheck = std::function<Result<>(const Args& args)>;

struct Command {
  // The name, then what the usage line shows of the arguments: "run <id>".
  std::string Use;
  // Help shows this, or the short description (App's description) when it is empty.
  std::string Long;
  // Parser node: name, short description and flags. Add flags with
  // App->add_option("--period", variable, "help text") / App->add_flag(...); long names only
  // unless a short form is wanted. Variables must outlive the command: keep them in a
  // shared_ptr that the action captures.
  std::shared_ptr<CLI::App> App;
  // Set on the root only: "-v/--version" prints "<name> version <Version>".
  std::string Version;
  // Empty: any number of positional arguments, ignored.
  ArgsCheck CheckArgs;
  // Empty: the command only groups its subcommands and shows its help.
  Action Run;
  std::vector<Command> Subcommands;

  std::string Name() const { return App->get_name(); }
  std::string Short() const { return App->get_description(); }
};

// A command named by the first word of `use`, with its "-h/--help" flag ("help for <name>")
// and a slot for positional arguments. Repeated flags take the last value.
Command NewCommand(const std::string& use, const std::string& shortDescription,
                   const std::string& longDescription = "");

// Makes `children` subcommands of `parent`, in this order.
void AddSubcommands(Command& parent, std::vector<Command> children);

// Exactly n positional arguments: "accepts %d arg(s), received %d" otherwise.
ArgsCheck ExactArgs(std::size_t n);

}  // namespace zelk::cli
