// The error for a word that names no subcommand: the word and the command path in double
// quotes, then the subcommands the user may have meant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/text.hpp"

namespace zelk::cli {

// The names, in the order given, within two single-character edits of `word` or starting
// with it, letter case ignored.
std::vector<std::string> SuggestionsFor(std::string_view word,
                                        const std::vector<std::string>& names);

// `unknown command "nosuch" for "zelk"`, followed by "\n\nDid you mean this?" and a
// "\n\t<name>" per suggestion when there are any.
Error UnknownCommand(std::string_view word, const std::string& path,
                     const std::vector<std::string>& names);

}  // namespace zelk::cli
