#include "commands/root.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "cli/completion.hpp"
#include "cli/help.hpp"
#include "cli/json_flag.hpp"
#include "cli/number_flags.hpp"
#include "cli/parsed.hpp"
#include "cli/unknown_command.hpp"
#include "commands/cli_names.hpp"
#include "commands/dashboard.hpp"
#include "commands/insights.hpp"
#include "commands/login.hpp"
#include "commands/logout.hpp"
#include "commands/metrics.hpp"
#include "commands/runs.hpp"
#include "commands/watch.hpp"

namespace zelk::commands {

using cli::AddSubcommands;
using cli::HelpRequested;
using cli::kCompletionShort;
using cli::kCompletionUse;
using cli::kVersionFlag;
using cli::NewCompletionCmd;
using cli::PositionalArgs;
using cli::RenderHelp;
using cli::UnknownCommand;
using cli::VersionRequested;
using cli::WithJsonFieldsJoined;
namespace {

constexpr std::string_view kRootLong =
    "A CLI for monitoring CI/CD pipelines via Zelkora.\n"
    "\n"
    "One-shot commands:\n"
    "  zelk runs                  List recent pipeline runs\n"
    "  zelk connections           List connected providers\n"
    "  zelk repos                 List repositories\n"
    "  zelk dora                  DORA metrics\n"
    "  zelk costs                 Cost analysis\n"
    "  zelk performance           Pipeline performance\n"
    "\n"
    "Live dashboard:\n"
    "  zelk dashboard             Real-time TUI dashboard\n"
    "\n"
    "Get started:\n"
    "  zelk login                 Save your API key";

constexpr std::string_view kHelpCommand = "help";
constexpr std::string_view kHelpUse = "help [command]";
constexpr std::string_view kHelpShort = "Help about any command";

// The help command has no action of its own: showing a command's help needs the whole tree,
// so the runner below answers it.
Command newHelpCmd() {
  return NewCommand(std::string(kHelpUse), std::string(kHelpShort),
                    "Help shows the help of any command.\n"
                    "Type zelk help followed by the command's path, such as zelk help runs.");
}

// A command of the root, in the order of the root's list.
struct Subcommand {
  std::string_view Use;
  std::string_view Short;
  Command (*Build)(const CLI::App& root);
  // Its work reads the other commands (help shows any command's help, completion writes every
  // command's flags), so when it may run, every command is built.
  bool ReadsTheTree = false;
};

constexpr std::array kSubcommands{
    Subcommand{kLoginUse, kLoginShort, [](const CLI::App&) { return NewLoginCmd(); }},
    Subcommand{kLogoutUse, kLogoutShort, [](const CLI::App&) { return NewLogoutCmd(); }},
    Subcommand{kRunsUse, kRunsShort, [](const CLI::App&) { return NewRunsCmd(); }},
    Subcommand{kRunUse, kRunShort, [](const CLI::App&) { return NewRunCmd(); }},
    Subcommand{kConnectionsUse, kConnectionsShort,
               [](const CLI::App&) { return NewConnectionsCmd(); }},
    Subcommand{kReposUse, kReposShort, [](const CLI::App&) { return NewReposCmd(); }},
    Subcommand{kDORAUse, kDORAShort, [](const CLI::App&) { return NewDORACmd(); }},
    Subcommand{kCostsUse, kCostsShort, [](const CLI::App&) { return NewCostsCmd(); }},
    Subcommand{kPerformanceUse, kPerformanceShort,
               [](const CLI::App&) { return NewPerformanceCmd(); }},
    Subcommand{kDashboardUse, kDashboardShort, [](const CLI::App&) { return NewDashboardCmd(); }},
    Subcommand{kInsightsUse, kInsightsShort, [](const CLI::App&) { return NewInsightsCmd(); }},
    Subcommand{kWatchUse, kWatchShort, [](const CLI::App&) { return NewWatchCmd(); }},
    Subcommand{kHelpUse, kHelpShort, [](const CLI::App&) { return newHelpCmd(); }, true},
    Subcommand{kCompletionUse, kCompletionShort,
               [](const CLI::App& root) { return NewCompletionCmd(root); }, true},
};

std::string_view nameOf(const Subcommand& subcommand) {
  return subcommand.Use.substr(0, subcommand.Use.find(' '));
}

// A parser node with a name and a short description and nothing else. The parser's public
// constructor gives every node its own "-h,--help" flag, which costs as much as the rest of
// the node; its constructor for subcommands with no parent gives none.
class NameOnlyApp : public CLI::App {
 public:
  NameOnlyApp(std::string name, std::string description)
      : CLI::App(std::move(description), std::move(name), nullptr) {}
};

// What the lists of commands show of a command that is not built: its name and short
// description. It has no flags and no action, since the parser never selects it.
Command listedOnly(const Subcommand& subcommand) {
  return Command{.Use = std::string(subcommand.Use),
                 .App = std::make_shared<NameOnlyApp>(std::string(nameOf(subcommand)),
                                                      std::string(subcommand.Short))};
}

Command newRoot(const std::string& version, const std::function<bool(const Subcommand&)>& build) {
  Command root =
      NewCommand("zelk", "CLI for Zelkora — monitor CI/CD pipelines", std::string(kRootLong));
  root.Version = version;
  const std::string versionText = "version for " + root.Name();
  root.App->add_flag(std::string(kVersionFlag), versionText);
  std::vector<Command> children;
  for (const Subcommand& subcommand : kSubcommands) {
    children.push_back(build(subcommand) ? subcommand.Build(*root.App) : listedOnly(subcommand));
  }
  AddSubcommands(root, std::move(children));
  return root;
}

std::string joinPath(const std::string& path, const std::string& word) {
  return path.empty() ? word : path + " " + word;
}

std::vector<std::string> subcommandNames(const Command& command) {
  std::vector<std::string> names;
  for (const Command& sub : command.Subcommands) names.push_back(sub.Name());
  std::ranges::sort(names);
  return names;
}

const Command* findSubcommand(const Command& command, std::string_view name) {
  for (const Command& sub : command.Subcommands) {
    if (sub.Name() == name) return &sub;
  }
  return nullptr;
}

// The root, then each command the parser selected below it.
std::vector<const Command*> selectedChain(const Command& root) {
  std::vector<const Command*> chain{&root};
  for (;;) {
    const std::vector<CLI::App*> parsed = chain.back()->App->get_subcommands();
    if (parsed.empty()) return chain;
    auto sub = std::ranges::find_if(chain.back()->Subcommands, [&](const Command& candidate) {
      return candidate.App.get() == parsed.front();
    });
    if (sub == chain.back()->Subcommands.end()) return chain;
    chain.push_back(&*sub);
  }
}

// The deepest command that the parser selected and that kept arguments it did not know.
const CLI::App* appWithExtras(const CLI::App& app) {
  for (const CLI::App* sub : app.get_subcommands()) {
    if (const CLI::App* found = appWithExtras(*sub)) return found;
  }
  return app.remaining().empty() ? nullptr : &app;
}

std::string commandPath(const CLI::App& app) {
  return app.get_parent() == nullptr ? app.get_name()
                                     : commandPath(*app.get_parent()) + " " + app.get_name();
}

// The parser converts only the flags that number_flags does not check itself: the boolean
// ones, which take a value only when it is written after "=" ("--wide=no").
std::string expectedValue(const CLI::App& root, const std::string& flag) {
  for (const CLI::App* app = &root; app != nullptr;) {
    if (const CLI::Option* option = app->get_option_no_throw(flag)) {
      return option->get_expected_min() == 0 ? "true or false" : "another value";
    }
    const auto parsed = app->get_subcommands();
    app = parsed.empty() ? nullptr : parsed.front();
  }
  return "another value";
}

// One clear line for what the parser rejected, naming the flag as the user typed it.
Error parseErrorText(const CLI::ParseError& error, const CLI::App& root) {
  const std::string what = error.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    if (const CLI::App* app = appWithExtras(root)) {
      const std::string extra = app->remaining().front();
      const std::string kind = extra.starts_with("-") ? "unknown flag" : "unexpected argument";
      return Error(fmt::format("{} {} for {}", kind, Quote(extra), Quote(commandPath(*app))));
    }
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    // "Could not convert: --period = abc"
    constexpr std::string_view prefix = "Could not convert: ";
    if (const auto equals = what.find(" = "); what.starts_with(prefix) && equals != what.npos) {
      const std::string flag = what.substr(prefix.size(), equals - prefix.size());
      return InvalidFlagValue(flag, what.substr(equals + 3), expectedValue(root, flag));
    }
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    // "--limit: invalid value ...": the checks of number_flags write the whole line, and the
    // parser puts the flag's name in front.
    if (const auto colon = what.find(": "); colon != what.npos) {
      return Error(what.substr(colon + 2));
    }
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && what.ends_with("missing")) {
    // "--period: 1 required INT missing"
    return Error(fmt::format("flag needs a value: {}", what.substr(0, what.find(':'))));
  }
  return Error(what);
}

Result<> parse(CLI::App& root, const Args& args) {
  const Args joined = WithJsonFieldsJoined(args);
  Args reversed(joined.rbegin(), joined.rend());  // the parser consumes from the back
  try {
    root.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return Fail(parseErrorText(error, root));
  } catch (const CLI::Error& error) {
    return Fail(error.what());
  }
  return {};
}

// zelk help [command...]: the help of the command that the words name.
Result<> showHelpOf(const Command& root, const Args& topic, IO& io) {
  const Command* command = &root;
  std::string parentPath;
  for (const std::string& word : topic) {
    if (command->Subcommands.empty()) break;
    const Command* sub = findSubcommand(*command, word);
    const std::string path = joinPath(parentPath, command->Name());
    if (sub == nullptr) return Fail(UnknownCommand(word, path, subcommandNames(*command)));
    parentPath = path;
    command = sub;
  }
  io.Out << RenderHelp(*command, parentPath);
  return {};
}

}  // namespace

Command NewRootCmd(const std::string& version) {
  return newRoot(version, [](const Subcommand&) { return true; });
}

Command NewRootCmdFor(const Args& args, const std::string& version) {
  const auto named = [&args](const Subcommand& subcommand) {
    return std::ranges::find(args, nameOf(subcommand)) != args.end();
  };
  if (std::ranges::any_of(kSubcommands, [&](const Subcommand& subcommand) {
        return subcommand.ReadsTheTree && named(subcommand);
      })) {
    return NewRootCmd(version);
  }
  return newRoot(version, named);
}

Result<> Execute(const Command& root, const Args& args, IO& io) {
  if (auto parsed = parse(*root.App, args); !parsed) return parsed;
  const std::vector<const Command*> chain = selectedChain(root);
  const Command& command = *chain.back();
  std::string parentPath;
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    // "zelk nosuch runs": a word before the command names no command.
    if (const Args stray = PositionalArgs(*chain[i]->App); !stray.empty()) {
      return Fail(UnknownCommand(stray.front(), joinPath(parentPath, chain[i]->Name()),
                                 subcommandNames(*chain[i])));
    }
    parentPath = joinPath(parentPath, chain[i]->Name());
  }
  // A help or version flag anywhere on the line wins over running anything: "zelk -h runs"
  // shows the help of runs, "zelk -v runs" the version.
  if (std::ranges::any_of(chain, [](const Command* c) { return HelpRequested(*c->App); })) {
    io.Out << RenderHelp(command, parentPath);
    return {};
  }
  if (!root.Version.empty() && VersionRequested(*root.App)) {
    io.Out << fmt::format("{} version {}\n", root.Name(), root.Version);
    return {};
  }
  const Args positional = PositionalArgs(*command.App);
  if (chain.size() == 2 && command.Name() == kHelpCommand) {
    return showHelpOf(root, positional, io);
  }
  if (!command.Run) {
    if (!positional.empty()) {
      return Fail(UnknownCommand(positional.front(), joinPath(parentPath, command.Name()),
                                 subcommandNames(command)));
    }
    io.Out << RenderHelp(command, parentPath);
    return {};
  }
  if (command.CheckArgs) {
    if (auto checked = command.CheckArgs(positional); !checked) return checked;
  }
  return command.Run(io, positional);
}

}  // namespace zelk::commands
