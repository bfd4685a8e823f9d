/*
 * Renders a command's help text by appending blocks to one string. RenderHelp starts from the
 * description and usage line, then adds the subcommand table for a group and the flag table.
 * FlagEntries and SortedSubcommands settle wording and order, while flagsBlock and commandsBlock
 * measure the widest name first and pad to it. A block opens with its own blank line and ends
 * without a line break, so an empty one leaves no gap.
 */
#include "cli/help.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "core/text.hpp"

namespace zelk::cli {
namespace {

// The root has an empty parent path, and its own path must not start with a blank.
std::string joinPath(const std::string& parentPath, const std::string& word) {
  return parentPath.empty() ? word : parentPath + " " + word;
}

// "-h, --help" or "--period int": short form first.
std::string flagNames(const CLI::Option& option) {
  std::string column =
      option.get_snames().empty() ? "" : fmt::format("-{}, ", option.get_snames().front());
  if (!option.get_lnames().empty()) column += "--" + option.get_lnames().front();
  // A plain flag needs no value, so its minimum is 0 and no type word follows; an option of type
  // INT reads "--period int".
  if (option.get_expected_min() > 0) {
    column += " " + AsciiLower(option.get_type_name());
  }
  return column;
}

// Defaults that say something: not empty, not zero, not false.
std::string defaultNote(const CLI::Option& option) {
  const std::string value = option.get_default_str();
  // A minimum of 0 marks a flag whose value may be left out, so its stored default is not shown.
  if (option.get_expected_min() == 0 || value.empty() || value == "0" || value == "false") {
    return "";
  }
  if (option.get_type_name() == "TEXT") return fmt::format(" (default \"{}\")", value);
  return fmt::format(" (default {})", value);
}

// Needs an option with at least one name, since front() of an empty list is undefined; the
// nonpositional filter in FlagEntries ensures that.
std::string sortKey(const CLI::Option& option) {
  return option.get_lnames().empty() ? option.get_snames().front() : option.get_lnames().front();
}

std::string flagsBlock(const CLI::App& app) {
  const std::vector<FlagEntry> flags = FlagEntries(app);
  if (flags.empty()) return "";
  // Flags without a short form are indented as if they had one, so the long names align.
  std::vector<std::string> columns;
  std::size_t width = 0;
  for (const FlagEntry& flag : flags) {
    // With "-h, --help" (10 characters) and "    --period int" (16), width becomes 16 and both
    // descriptions start in the same column.
    columns.push_back(flag.Names.starts_with("--") ? "    " + flag.Names : flag.Names);
    width = std::max(width, columns.back().size());
  }
  std::string block = "\n\nFlags:";
  for (std::size_t i = 0; i < flags.size(); ++i) {
    block += fmt::format("\n  {:<{}}   {}", columns[i], width, flags[i].Description);
  }
  return block;
}

// Prints its heading even for an empty list, so RenderHelp calls it for groups alone.
std::string commandsBlock(const Command& command) {
  const std::vector<const Command*> subcommands = SortedSubcommands(command);
  std::size_t width = 0;
  for (const Command* sub : subcommands) width = std::max(width, sub->Name().size());
  std::string block = "\n\nAvailable Commands:";
  for (const Command* sub : subcommands) {
    block += fmt::format("\n  {:<{}}  {}", sub->Name(), width, sub->Short());
  }
  return block;
}

}  // namespace

std::string Description(const Command& command) {
  return command.Long.empty() ? command.Short() : command.Long;
}

std::string UsageLine(const Command& command, const std::string& parentPath) {
  if (!command.Subcommands.empty()) {
    return joinPath(parentPath, command.Name()) + " [command]";
  }
  return joinPath(parentPath, command.Use) + " [flags]";
}

std::vector<FlagEntry> FlagEntries(const CLI::App& app) {
  std::vector<const CLI::Option*> flags =
      app.get_options([](const CLI::Option* option) { return option->nonpositional(); });
  // Sorting goes by long name without dashes, so "-h, --help" is placed under "help", not "h".
  std::ranges::sort(flags, {}, [](const CLI::Option* option) { return sortKey(*option); });
  std::vector<FlagEntry> entries;
  for (const CLI::Option* flag : flags) {
    entries.push_back({flagNames(*flag), flag->get_description() + defaultNote(*flag),
                       flag->get_lnames().empty() ? "" : flag->get_lnames().front()});
  }
  return entries;
}

// The pointers refer into command.Subcommands and are valid only while that list lives unchanged.
std::vector<const Command*> SortedSubcommands(const Command& command) {
  std::vector<const Command*> subcommands;
  for (const Command& sub : command.Subcommands) subcommands.push_back(&sub);
  std::ranges::sort(subcommands, {}, [](const Command* sub) { return sub->Name(); });
  return subcommands;
}

std::string RenderHelp(const Command& command, const std::string& parentPath) {
  const bool isGroup = !command.Subcommands.empty();
  std::string text = Description(command);
  text += "\n\nUsage:\n  " + UsageLine(command, parentPath);
  if (isGroup) text += commandsBlock(command);
  text += flagsBlock(*command.App);
  if (isGroup) {
    text += fmt::format("\n\nUse \"{} [command] --help\" for more information about a command.",
                        joinPath(parentPath, command.Name()));
  }
  return text + "\n";
}

}  // namespace zelk::cli
