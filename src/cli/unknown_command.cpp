/*
 * Compares the word with each known name by edit distance and by prefix, and lists the matches
 * under the error text.
 */
#include "cli/unknown_command.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "core/text.hpp"

namespace zelk::cli {
namespace {

// Single-character insertions, deletions and substitutions that turn a into b.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the distance table, reused for each character of a: row[j] is the distance from the
  // part of a read so far to the first j characters of b.
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Kept before it is overwritten, as the next column needs it as its diagonal.
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::string> SuggestionsFor(std::string_view word,
                                        const std::vector<std::string>& names) {
  const std::string typed = AsciiLower(word);
  std::vector<std::string> close;
  for (const std::string& name : names) {
    const std::string candidate = AsciiLower(name);
    // Swapped neighbours cost two edits, so "stauts" finds "status". Every name starts with an
    // empty word, hence the check before the prefix test.
    if (editDistance(typed, candidate) <= 2 || (!typed.empty() && candidate.starts_with(typed))) {
      close.push_back(name);
    }
  }
  return close;
}

Error UnknownCommand(std::string_view word, const std::string& path,
                     const std::vector<std::string>& names) {
  std::string text = fmt::format("unknown command {} for {}", Quote(word), Quote(path));
  const std::vector<std::string> close = SuggestionsFor(word, names);
  if (!close.empty()) {
    text += "\n\nDid you mean this?";
    for (const std::string& name : close) text += "\n\t" + name;
  }
  return Error(std::move(text));
}

}  // namespace zelk::cli
