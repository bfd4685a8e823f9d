#include "cli/command.hpp"

#include <fmt/format.h>

#include "cli/parsed.hpp"

namespace zelk::cli {

Command NewCommand(const std::string& use, const std::string& shortDescription,
                   const std::string& longDescription) {
  const std::string name = use.substr(0, use.find(' '));
  auto app = std::make_shared<CLI::App>(shortDescription, name);
  // Help is rendered by the tree (it knows long descriptions and use texts), so the parser's
  // own help flag gives way to a plain one.
  app->set_help_flag();
  app->option_defaults()->always_capture_default()->multi_option_policy(
      CLI::MultiOptionPolicy::TakeLast);
  const std::string helpText = "help for " + name;
  app->add_flag(std::string(kHelpFlag), helpText);
  app->add_option_function<Args>(std::string(kArgsSlot), [](const Args&) {});
  return Command{.Use = use, .Long = longDescription, .App = std::move(app)};
}

void AddSubcommands(Command& parent, std::vector<Command> children) {
  // One command per level: later words are that command's arguments, even when they happen
  // to name a sibling ("zelk help runs", "zelk runs dora").
  parent.App->require_subcommand(0, 1);
  for (Command& child : children) {
    parent.App->add_subcommand(child.App);
    parent.Subcommands.push_back(std::move(child));
  }
}

ArgsCheck ExactArgs(std::size_t n) {
  return [n](const Args& args) -> Result<> {
    if (args.size() == n) return {};
    return Fail(fmt::format("accepts {} arg(s), received {}", n, args.size()));
  };
}

}  // namespace zelk::cli
