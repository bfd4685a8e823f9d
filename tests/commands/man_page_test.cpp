// The manual pages written from the command tree: one per command, with the same usage line,
// description and flags as its help, in roff that prints the text as written.
#include "cli/man_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cli/help.hpp"
#include "commands/cli_names.hpp"
#include "commands/root.hpp"
#include "in_process.hpp"

namespace zelk::commands {

using cli::ManPage;
using cli::ManPages;

namespace {

// Looks a page up by exact file name and returns a pointer into the caller's vector, so that
// vector must outlive the pointer and stay unchanged. The result is null when no page has the
// name, which the tests assert on before they read the text.
const ManPage* findPage(const std::vector<ManPage>& pages, const std::string& fileName) {
  const auto found = std::ranges::find(pages, fileName, &ManPage::FileName);
  return found == pages.end() ? nullptr : &*found;
}

// The flag lines of a help text: "-h, --help   help for runs" → "-h, --help|help for runs".
std::vector<std::string> helpFlags(const std::string& help) {
  std::vector<std::string> flags;
  std::size_t at = help.find("\nFlags:\n");
  if (at == help.npos) return flags;
  // Eight is the length of "\nFlags:\n", so the position lands on the first character of the first
  // flag line.
  at += 8;
  // The block ends at the first line without two leading spaces, such as the blank line before the
  // closing hint. Flags without a short letter are indented by six spaces and pass too.
  while (at < help.size() && help.compare(at, 2, "  ") == 0) {
    const std::size_t end = help.find('\n', at);
    std::string line = help.substr(at, end - at);
    line.erase(0, line.find_first_not_of(' '));
    // Three or more spaces part the names from the description, while a single space parts a flag
    // from its value type, so "--limit int        Show" is split after "int".
    const std::size_t gap = line.find("   ");
    flags.push_back(line.substr(0, gap) + "|" + line.substr(line.find_first_not_of(' ', gap)));
    at = end + 1;
  }
  return flags;
}

// The OPTIONS entries of a page, unescaped the same way.
std::vector<std::string> pageFlags(const std::string& page) {
  std::vector<std::string> flags;
  const auto unescape = [](std::string text) {
    // Each pass drops the backslash of one "\-" and keeps the hyphen, so the loop ends once none
    // is left. Other escapes stay as they are.
    for (std::size_t at; (at = text.find("\\-")) != text.npos;) text.erase(at, 1);
    return text;
  };
  const std::size_t options = page.find(".SH OPTIONS\n");
  // The scan runs from OPTIONS to the end of the page. Entries under COMMANDS have the same form,
  // so they must stand before OPTIONS or they would be counted as flags. Without an OPTIONS
  // section the loop body never runs.
  for (std::size_t at = page.find(".TP\n\\fB", options); options != page.npos && at != page.npos;
       at = page.find(".TP\n\\fB", at + 1)) {
    const std::size_t namesEnd = page.find("\\fR\n", at);
    const std::size_t descriptionEnd = page.find('\n', namesEnd + 4);
    // The entry opening is 7 characters long and the closing "\fR\n" is 4. Only the first line of
    // the description is taken, so a following ".br" line with the known words stays out of the
    // comparison.
    flags.push_back(unescape(page.substr(at + 7, namesEnd - at - 7)) + "|" +
                    unescape(page.substr(namesEnd + 4, descriptionEnd - namesEnd - 4)));
  }
  return flags;
}

class ManPageTree : public InProcessTest {
 protected:
  // GoogleTest constructs the fixture anew for each test, so every test reads pages from its own
  // tree.
  std::vector<ManPage> pages_ = ManPages(NewRootCmd(ZELK_VERSION), ZELK_VERSION);
};

TEST_F(ManPageTree, EveryCommandHasOnePageNamedByItsPath) {
  std::set<std::string> names;
  for (const ManPage& page : pages_) {
    EXPECT_TRUE(names.insert(page.FileName).second) << "twice: " << page.FileName;
  }
  // This is a sample of the names, including two nested ones, so a new command does not break the
  // test.
  for (const char* name : {"zelk.1", "zelk-runs.1", "zelk-run.1", "zelk-dashboard.1",
                           "zelk-watch.1", "zelk-login.1", "zelk-help.1", "zelk-completion.1",
                           "zelk-completion-bash.1", "zelk-completion-powershell.1"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
  // The root page has to come first, because other tests reach it through front().
  EXPECT_EQ(pages_.front().FileName, "zelk.1");
}

struct PageCase {
  std::string name;
  // The words after "zelk", empty for the root itself.
  Args path;
  std::string fileName;
};

class PageAgreesWithHelp : public InProcessTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageAgreesWithHelp, SameFlagsUsageAndName) {
  const std::vector<ManPage> pages = ManPages(NewRootCmd(ZELK_VERSION), ZELK_VERSION);
  const ManPage* page = findPage(pages, GetParam().fileName);
  ASSERT_NE(page, nullptr);
  Args helpArgs = GetParam().path;
  helpArgs.push_back("--help");
  const Outcome help = run(helpArgs);
  ASSERT_TRUE(help.Ok) << help.Error;

  const std::vector<std::string> fromHelp = helpFlags(help.Out);
  // Without this check two empty lists would compare equal, and the test would pass with nothing
  // compared.
  ASSERT_FALSE(fromHelp.empty()) << help.Out;
  // The comparison covers order as well as content, so the page has to list its flags in the order
  // of the help.
  EXPECT_EQ(pageFlags(page->Text), fromHelp) << page->Text;

  // Nine is the length of "Usage:\n  ", which leaves the text starting at "zelk".
  const std::string usage = help.Out.substr(help.Out.find("Usage:\n  ") + 9);
  std::string usageLine = usage.substr(0, usage.find('\n'));
  std::string escaped;
  for (char c : usageLine) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  EXPECT_NE(page->Text.find(".SH SYNOPSIS\n.nf\n" + escaped + "\n.fi\n"), std::string::npos)
      << page->Text;
  EXPECT_TRUE(page->Text.starts_with(".TH \"")) << page->Text;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PageAgreesWithHelp,
    ::testing::Values(PageCase{"Root", {}, "zelk.1"}, PageCase{"Runs", {"runs"}, "zelk-runs.1"},
                      PageCase{"Run", {"run"}, "zelk-run.1"},
                      PageCase{"Performance", {"performance"}, "zelk-performance.1"},
                      PageCase{"Dashboard", {"dashboard"}, "zelk-dashboard.1"},
                      PageCase{"Nested", {"completion", "fish"}, "zelk-completion-fish.1"}),
    [](const auto& param) { return param.param.name; });

TEST_F(ManPageTree, GroupPageListsSubcommandsAndPointsAtTheirPages) {
  const ManPage* page = findPage(pages_, "zelk-completion.1");
  ASSERT_NE(page, nullptr);
  // The closing ".TP" shows that another subcommand follows bash without fixing which one.
  EXPECT_NE(page->Text.find(".SH COMMANDS\n.TP\n\\fBbash\\fR\nGenerate the completion script for "
                            "bash\n.TP\n"),
            std::string::npos)
      << page->Text;
  // The parent page is named first, then the subcommands, and the trailing comma shows that the
  // list goes on.
  EXPECT_NE(page->Text.find(".SH SEE ALSO\n.BR zelk (1),\n.BR zelk\\-completion\\-bash (1),\n"),
            std::string::npos)
      << page->Text;
}

// The words come from the lists that completion offers and the warnings name, so a page never
// lists fewer statuses than the records carry.
TEST_F(ManPageTree, FlagsWithKnownWordsListThem) {
  struct Case {
    std::string page;
    std::string entry;
  };
  // The wording tells how a flag is matched: "One of" for a single word, "A comma-separated list
  // of" where several may be joined. The same --providers flag has the first form on runs and the
  // second on dora.
  for (const Case& c : {
           Case{"zelk-runs.1",
                "\\fB\\-\\-status text\\fR\nFilter by status (success,failure,running,cancelled)\n"
                ".br\nOne of: queued, pending, running, success, failure, cancelled\n"},
           Case{"zelk-dashboard.1",
                "\\fB\\-\\-providers text\\fR\nFilter by provider\n.br\n"
                "One of: github, gitlab, bitbucket, jenkins\n"},
           Case{"zelk-dora.1",
                "\\fB\\-\\-providers text\\fR\nFilter by provider\n.br\n"
                "A comma\\-separated list of: github, gitlab, bitbucket, jenkins\n"},
           Case{"zelk-insights.1",
                "\\fB\\-\\-providers text\\fR\nFilter by provider\n.br\n"
                "One of: github, gitlab, bitbucket, jenkins\n"},
           Case{"zelk-insights.1",
                "A comma\\-separated list of: flaky, failingJobs, slowestJobs, slowingDown\n"},
       }) {
    const ManPage* page = findPage(pages_, c.page);
    ASSERT_NE(page, nullptr) << c.page;
    EXPECT_NE(page->Text.find(c.entry), std::string::npos) << page->Text;
  }
}

TEST_F(ManPageTree, LaidOutParagraphsKeepTheirLines) {
  // The root's table of commands is indented in its help; filling it would run it together.
  const std::string& root = pages_.front().Text;
  // The ".nf" request switches filling off, so the columns of the table survive. The plain
  // paragraph checked next has no ".nf" and may be wrapped.
  EXPECT_NE(root.find(".PP\n.nf\nOne\\-shot commands:\n  zelk runs                  List recent "
                      "pipeline runs\n"),
            std::string::npos)
      << root;
  EXPECT_NE(root.find(".PP\nA CLI for monitoring CI/CD pipelines via Zelkora.\n.PP\n"),
            std::string::npos)
      << root;
}

struct EscapeCase {
  std::string name;
  std::string description;
  std::string written;
};

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, TextPrintsAsWrittenAndIsNeverARequest) {
  Command command = NewCommand("tool", "Short");
  // The long text is what DESCRIPTION shows here, so the case's text replaces the need for the
  // short one.
  command.Long = GetParam().description;
  const std::string text = ManPages(command, "v1").front().Text;
  EXPECT_NE(text.find(".SH DESCRIPTION\n.PP\n" + GetParam().written + "\n"), std::string::npos)
      << text;
}

// In roff a dot or an apostrophe at the start of a line introduces a request, so "\&", which
// prints nothing, is put before it on the first line and on later ones. A dot inside a line, as in
// "a.b", needs no such guard. A backslash becomes "\e", since a bare one would start an escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, Escaping,
    ::testing::Values(EscapeCase{"Backslash", "a\\b", "a\\eb"},
                      EscapeCase{"Hyphen", "use --period", "use \\-\\-period"},
                      EscapeCase{"LeadingDot", ".SH not a section", "\\&.SH not a section"},
                      EscapeCase{"LeadingQuote", "'br not a break", "\\&'br not a break"},
                      EscapeCase{"DotOnALaterLine", "first\n.ti 0", "first\n\\&.ti 0"},
                      EscapeCase{"DotInside", "a.b", "a.b"}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace zelk::commands
