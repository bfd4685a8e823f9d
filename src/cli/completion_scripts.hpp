// Shell completion scripts for bash, zsh, fish and PowerShell, written from a snapshot of
// the command tree: each completes the subcommands at every level, each command's flags and
// the known values of the flags that take one (comma lists included).
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace zelk::cli {

struct CompletionFlag {
  std::string Long;   // without dashes, may be empty
  std::string Short;  // without the dash, may be empty
  std::string Description;
  bool TakesValue = false;
  // The words offered as its value; empty when the value is free.
  std::vector<std::string> Values;
  bool CommaList = false;
};

struct CompletionWord {
  std::string Word;
  std::string Description;
};

struct CompletionNode {
  std::string Path;  // "zelk completion bash"
  std::string Description;
  std::vector<CompletionFlag> Flags;
  std::vector<CompletionNode> Children;
  // Words offered as arguments without descending (the help command offers command names).
  std::vector<CompletionWord> Arguments;
};

// The tree under `root`, with "<program> help" offering the root's subcommand names.
CompletionNode CompletionTree(const CLI::App& root);

std::string BashCompletion(const CompletionNode& root);
std::string ZshCompletion(const CompletionNode& root);
std::string FishCompletion(const CompletionNode& root);
std::string PowerShellCompletion(const CompletionNode& root);

}  // namespace zelk::cli
