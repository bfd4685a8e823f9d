// The values that shell completion offers after a flag which takes one of a few known words,
// so that a user picks "failure" rather than guessing "failed", and the members that --json
// can keep.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::cli {

struct OfferedValues {
  std::vector<std::string> Words;
  // The flag takes a comma-separated list of them ("github,gitlab"), which the service splits;
  // the runs filters compare one word exactly, so they are offered single words.
  bool CommaList = false;
};

// For a command's path below the root ("runs", "dora") and a flag's long name ("status");
// nothing for flags whose values are free.
std::optional<OfferedValues> ValuesOffered(std::string_view command, std::string_view flag);

}  // namespace zelk::cli
