/*
 * Builds the command that prints a shell's completion script: a parent with one subcommand per
 * shell. Each subcommand carries a writer function; when run, it turns the parser tree under
 * `root` into a CompletionNode tree and prints what the writer makes of it. Because the tree is
 * read at run time and not here, commands added to the root later still appear in the script.
 */
#include "cli/completion.hpp"

#include <functional>
#include <string>

#include "cli/completion_scripts.hpp"

namespace zelk::cli {
namespace {

struct Shell {
  std::string Name;
  std::string Short;
  std::string Long;
  std::function<std::string(const CompletionNode&)> Write;
};

Command newShellCmd(const CLI::App& root, Shell shell) {
  Command command = NewCommand(shell.Name, shell.Short, shell.Long);
  // `root` is held by reference and read when the action runs. The writer is moved out of `shell`
  // only after NewCommand has used the texts.
  command.Run = [&root, write = std::move(shell.Write)](IO& io, const Args&) -> Result<> {
    io.Out << write(CompletionTree(root));
    return {};
  };
  return command;
}

}  // namespace

Command NewCompletionCmd(const CLI::App& root) {
  const std::string& program = root.get_name();
  // No Run is set on this parent, so it only groups the shells and shows its help.
  Command completion =
      NewCommand(std::string(kCompletionUse), std::string(kCompletionShort),
                 "Generate the script that lets your shell complete " + program +
                     "'s commands and flags.\nSee the help of each shell's command for how to "
                     "load it.");
  AddSubcommands(
      completion,
      {
          newShellCmd(root,
                      {"bash", "Generate the completion script for bash",
                       "Generate the completion script for bash.\n\nLoad it in this session:\n"
                       "  source <(" +
                           program + " completion bash)",
                       BashCompletion}),
          newShellCmd(root, {"zsh", "Generate the completion script for zsh",
                             "Generate the completion script for zsh.\n\nLoad it in this session:\n"
                             "  source <(" +
                                 program + " completion zsh)",
                             ZshCompletion}),
          newShellCmd(root,
                      {"fish", "Generate the completion script for fish",
                       "Generate the completion script for fish.\n\nLoad it in this session:\n"
                       "  " +
                           program + " completion fish | source",
                       FishCompletion}),
          newShellCmd(root,
                      {"powershell", "Generate the completion script for PowerShell",
                       "Generate the completion script for PowerShell.\n\nLoad it in this "
                       "session:\n  " +
                           program + " completion powershell | Out-String | Invoke-Expression",
                       PowerShellCompletion}),
      });
  return completion;
}

}  // namespace zelk::cli
