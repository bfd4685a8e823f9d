/*
 * Picks the pager by precedence and splits its command line into words.
 */
#include "cli/pager_command.hpp"

#include <utility>

namespace zelk::cli {

namespace {

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> split;
  std::string word;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      // A moved-from string has unspecified content, so the clear() below is needed before the
      // next word. The empty test makes a run of blanks count as one.
      if (!word.empty()) split.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) split.push_back(std::move(word));
  return split;
}

// A pager named by the user; cat, or nothing, pages nothing.
std::optional<std::vector<std::string>> named(const std::string& text) {
  std::vector<std::string> command = words(text);
  if (command.empty() || command == std::vector<std::string>{"cat"}) return std::nullopt;
  return command;
}

}  // namespace

std::optional<std::vector<std::string>> PagerCommand(const std::optional<std::string>& zelkPager,
                                                     const std::optional<std::string>& pager,
                                                     bool lessOnPath) {
  // A set ZELK_PAGER decides alone: when it is empty, PAGER is not consulted. An empty PAGER, by
  // contrast, falls through to less.
  if (zelkPager) return named(*zelkPager);
  if (pager && !pager->empty()) return named(*pager);
  if (lessOnPath) return std::vector<std::string>{"less", "-FRX"};
  return std::nullopt;
}

}  // namespace zelk::cli
