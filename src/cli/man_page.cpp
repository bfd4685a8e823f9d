#include "cli/man_page.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "cli/help.hpp"
#include "cli/offered_values.hpp"
#include "core/text.hpp"

namespace zelk::cli {
namespace {

// Text as roff prints it: backslashes and hyphens escaped (a plain "-" may print as a hyphen
// that cannot be pasted back into a shell), and a line that starts with a control character
// guarded so that it is not read as a request.
std::string roff(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

std::string pageName(const std::string& path) {
  std::string name = path;
  std::ranges::replace(name, ' ', '-');
  return name;
}

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> result;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    result.push_back(text.substr(start, end - start));
    if (end == text.npos) return result;
    start = end + 1;
  }
}

// The description keeps the layout help gives it: paragraphs with indented lines (tables of
// commands, keys, examples) are printed as they are, others are filled to the page's width.
std::string descriptionSection(const std::string& description) {
  std::string section = ".SH DESCRIPTION\n";
  std::vector<std::string_view> paragraph;
  const auto flush = [&] {
    if (paragraph.empty()) return;
    const bool laidOut =
        std::ranges::any_of(paragraph, [](std::string_view line) { return line.starts_with(' '); });
    section += laidOut ? ".PP\n.nf\n" : ".PP\n";
    for (std::string_view line : paragraph) section += roff(line) + "\n";
    if (laidOut) section += ".fi\n";
    paragraph.clear();
  };
  for (std::string_view line : lines(description)) {
    if (line.find_first_not_of(' ') == line.npos) {
      flush();
    } else {
      paragraph.push_back(line);
    }
  }
  flush();
  return section;
}

// The words a flag takes, from the same lists as completion and the warnings, on a line of
// their own under the flag's help text (which help shows alone).
std::string offeredValuesLine(const std::string& path, const FlagEntry& flag) {
  const std::size_t firstBlank = path.find(' ');
  if (firstBlank == std::string::npos) return "";
  const auto offered = ValuesOffered(std::string_view(path).substr(firstBlank + 1), flag.Long);
  if (!offered) return "";
  std::string words;
  for (const std::string& word : offered->Words) words += (words.empty() ? "" : ", ") + word;
  const char* what = offered->CommaList ? "A comma-separated list of" : "One of";
  return ".br\n" + roff(fmt::format("{}: {}", what, words)) + "\n";
}

std::string optionsSection(const Command& command, const std::string& path) {
  const std::vector<FlagEntry> flags = FlagEntries(*command.App);
  if (flags.empty()) return "";
  std::string section = ".SH OPTIONS\n";
  for (const FlagEntry& flag : flags) {
    section += fmt::format(".TP\n\\fB{}\\fR\n{}\n", roff(flag.Names), roff(flag.Description));
    section += offeredValuesLine(path, flag);
  }
  return section;
}

std::string commandsSection(const Command& command) {
  if (command.Subcommands.empty()) return "";
  std::string section = ".SH COMMANDS\n";
  for (const Command* sub : SortedSubcommands(command)) {
    section += fmt::format(".TP\n\\fB{}\\fR\n{}\n", roff(sub->Name()), roff(sub->Short()));
  }
  return section;
}

// The parent's page and every subcommand's page.
std::string seeAlsoSection(const Command& command, const std::string& parentPath,
                           const std::string& path) {
  std::vector<std::string> pages;
  if (!parentPath.empty()) pages.push_back(pageName(parentPath));
  for (const Command* sub : SortedSubcommands(command)) {
    pages.push_back(pageName(path + " " + sub->Name()));
  }
  if (pages.empty()) return "";
  std::string section = ".SH SEE ALSO\n";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    section += fmt::format(".BR {} (1){}\n", roff(pages[i]), i + 1 < pages.size() ? "," : "");
  }
  return section;
}

// `release` ("zelk v1.2.0") is the footer.
std::string pageText(const Command& command, const std::string& parentPath, const std::string& path,
                     const std::string& release) {
  const std::string name = pageName(path);
  // No date in the header: the same sources give the same pages, whenever they are built.
  std::string text = fmt::format(".TH \"{}\" 1 \"\" \"{}\" \"User Commands\"\n",
                                 roff(AsciiUpper(name)), roff(release));
  // Filled text is left-aligned and never hyphenated, so flags and paths print whole.
  text += ".ad l\n.nh\n";
  text += fmt::format(".SH NAME\n{} \\- {}\n", roff(name), roff(command.Short()));
  text += fmt::format(".SH SYNOPSIS\n.nf\n{}\n.fi\n", roff(UsageLine(command, parentPath)));
  text += descriptionSection(Description(command));
  text += commandsSection(command);
  text += optionsSection(command, path);
  text += seeAlsoSection(command, parentPath, path);
  return text;
}

void addPages(const Command& command, const std::string& parentPath, const std::string& release,
              std::vector<ManPage>& pages) {
  const std::string path = parentPath.empty() ? command.Name() : parentPath + " " + command.Name();
  pages.push_back({pageName(path) + ".1", pageText(command, parentPath, path, release)});
  for (const Command* sub : SortedSubcommands(command)) addPages(*sub, path, release, pages);
}

}  // namespace

std::vector<ManPage> ManPages(const Command& root, const std::string& version) {
  std::vector<ManPage> pages;
  addPages(root, "", root.Name() + " " + version, pages);
  return pages;
}

}  // namespace zelk::cli
