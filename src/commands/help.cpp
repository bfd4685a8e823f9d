/*
 * Builds the help text of one command from its descriptions and the options registered on its
 * CLI::App. RenderHelp joins the parts in order: description, usage, subcommands, flags and, for a
 * command with subcommands, a closing hint. Each block brings its own leading blank line and ends
 * without a line break, so one can be left out without leaving a gap.
 */
#include "commands/help.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "core/text.hpp"

namespace zelk::commands {
namespace {

// The root has no parent path, so its name gets no leading space.
std::string joinPath(const std::string& parentPath, const std::string& word) {
  return parentPath.empty() ? word : parentPath + " " + word;
}

// "-h, --help" or "    --period int": short form first, the long one aligned below it.
std::string flagColumn(const CLI::Option& option) {
  // The four spaces are as wide as "-h, ", which keeps the long names aligned.
  std::string column =
      option.get_snames().empty() ? "    " : fmt::format("-{}, ", option.get_snames().front());
  if (!option.get_lnames().empty()) column += "--" + option.get_lnames().front();
  // A plain flag expects no value and so shows no type; an option of type INT shows "int".
  if (option.get_expected_min() > 0) {
    column += " " + AsciiLower(option.get_type_name());
  }
  return column;
}

// Defaults that say something: not empty, not zero, not false.
std::string defaultNote(const CLI::Option& option) {
  const std::string value = option.get_default_str();
  if (option.get_expected_min() == 0 || value.empty() || value == "0" || value == "false") {
    return "";
  }
  if (option.get_type_name() == "TEXT") return fmt::format(" (default \"{}\")", value);
  return fmt::format(" (default {})", value);
}

// Without a long name there must be a short one, which holds because flagsBlock keeps only
// non-positional options.
std::string sortKey(const CLI::Option& option) {
  return option.get_lnames().empty() ? option.get_snames().front() : option.get_lnames().front();
}

std::string flagsBlock(const CLI::App& app) {
  std::vector<const CLI::Option*> flags =
      app.get_options([](const CLI::Option* option) { return option->nonpositional(); });
  if (flags.empty()) return "";
  std::ranges::sort(flags, {}, [](const CLI::Option* option) { return sortKey(*option); });
  std::size_t width = 0;
  for (const CLI::Option* flag : flags) width = std::max(width, flagColumn(*flag).size());
  std::string block = "\n\nFlags:";
  for (const CLI::Option* flag : flags) {
    // The inner braces take width: if the widest column has 16 characters, one of 10 is padded by
    // 6, and the descriptions line up.
    block += fmt::format("\n  {:<{}}   {}{}", flagColumn(*flag), width, flag->get_description(),
                         defaultNote(*flag));
  }
  return block;
}

std::string commandsBlock(const Command& command) {
  // Pointers are sorted instead of the commands, so the command tree keeps its own order.
  std::vector<const Command*> subcommands;
  for (const Command& sub : command.Subcommands) subcommands.push_back(&sub);
  std::ranges::sort(subcommands, {}, [](const Command* sub) { return sub->Name(); });
  std::size_t width = 0;
  for (const Command* sub : subcommands) width = std::max(width, sub->Name().size());
  std::string block = "\n\nAvailable Commands:";
  for (const Command* sub : subcommands) {
    block += fmt::format("\n  {:<{}}  {}", sub->Name(), width, sub->Short());
  }
  return block;
}

}  // namespace

std::string RenderHelp(const Command& command, const std::string& parentPath) {
  const std::string path = joinPath(parentPath, command.Name());
  const bool isGroup = !command.Subcommands.empty();
  std::string text = command.Long.empty() ? command.Short() : command.Long;
  text += "\n\nUsage:";
  if (isGroup) {
    text += fmt::format("\n  {} [command]", path);
  } else {
    // Use stands in for the name here, so it follows the parent's path; joined to path it would
    // name the command twice.
    text += fmt::format("\n  {} [flags]", joinPath(parentPath, command.Use));
  }
  if (isGroup) text += commandsBlock(command);
  text += flagsBlock(*command.App);
  if (isGroup) {
    text +=
        fmt::format("\n\nUse \"{} [command] --help\" for more information about a command.", path);
  }
  return text + "\n";
}

}  // namespace zelk::commands
