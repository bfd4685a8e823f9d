// The help text of a command: its long description (or its short one), a blank line, and
// the usage block with its command line, subcommands and flags. The pieces are shared with
// the manual pages, so that help and manual never disagree.
#pragma once

#include <string>
#include <vector>

#include "cli/command.hpp"

namespace zelk::cli {

// One entry of a command's flag list: "-h, --help" and "help for runs", or "--period int"
// and "Number of days (default 30)".
struct FlagEntry {
  std::string Names;
  std::string Description;
  // The long name without its dashes ("period"); empty for a flag with a short form only.
  std::string Long;
};

// The text above the usage block: the long description, or the short one without it.
std::string Description(const Command& command);

// "zelk runs [flags]" for a command that runs, "zelk completion [command]" for a group.
// `parentPath` is the path of the command's parent ("zelk" for a subcommand of the root,
// empty for the root).
std::string UsageLine(const Command& command, const std::string& parentPath);

// The command's flags in the order help lists them.
std::vector<FlagEntry> FlagEntries(const CLI::App& app);

// The subcommands in the order help lists them.
std::vector<const Command*> SortedSubcommands(const Command& command);

// The whole help text; it ends with a line break.
std::string RenderHelp(const Command& command, const std::string& parentPath);

}  // namespace zelk::cli
