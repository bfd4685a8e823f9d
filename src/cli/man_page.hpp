// The manual pages of the command tree, one per command (zelk.1, zelk-runs.1,
// zelk-completion-bash.1, ...), written in roff from the same description, usage line, flags
// and subcommands that the command's help shows.
#pragma once

#include <string>
#include <vector>

#include "cli/command.hpp"

namespace zelk::cli {

struct ManPage {
  std::string FileName;  // "zelk-runs.1"
  std::string Text;
};

// The pages of `root` and every command below it, the root's first. `version` names the
// release in each page's footer.
std::vector<ManPage> ManPages(const Command& root, const std::string& version);

}  // namespace zelk::cli
