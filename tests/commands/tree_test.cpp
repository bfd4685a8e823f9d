// The command tree as a user meets it: help, version, mistyped commands and flags, argument
// counts and the bash completion script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

#include "commands/cli_names.hpp"
#include "in_process.hpp"

namespace zelk::commands {

namespace {

// Compared byte for byte, so the text begins right after the opening parenthesis and its last
// newline counts. The description column follows the longest name: "connections" and "performance"
// have 11 letters and a gap of two spaces, so a longer command name would shift every line of the
// list.
const std::string kRootHelp = R"(A CLI for monitoring CI/CD pipelines via Zelkora.

One-shot commands:
  zelk runs                  List recent pipeline runs
  zelk connections           List connected providers
  zelk repos                 List repositories
  zelk dora                  DORA metrics
  zelk costs                 Cost analysis
  zelk performance           Pipeline performance

Live dashboard:
  zelk dashboard             Real-time TUI dashboard

Get started:
  zelk login                 Save your API key

Usage:
  zelk [command]

Available Commands:
  completion   Generate a shell completion script
  connections  List connected CI/CD providers
  costs        Show cost analysis
  dashboard    Live TUI dashboard
  dora         Show DORA metrics
  help         Help about any command
  insights     Show flaky pipelines, failing and slowest jobs, and slowing pipelines
  login        Authenticate with Zelkora
  logout       Remove your stored API key
  performance  Show pipeline performance analysis
  repos        List repositories
  run          Show details for a specific pipeline run
  runs         List recent pipeline runs
  watch        Wait for every run of a commit and exit with its outcome

Flags:
  -h, --help      help for zelk
  -v, --version   version for zelk

Use "zelk [command] --help" for more information about a command.
)";

// The longest entry, "--providers text", sets the description column three spaces after itself.
// Flags without a short letter are indented to line up with the long names, and sorting goes by
// the long name, which puts "-h, --help" after "--commit".
const std::string kRunsHelp = R"(List recent pipeline runs

Usage:
  zelk runs [flags]

Flags:
      --branch text      Filter by branch (exact)
      --commit text      Filter by the start of the commit SHA (at least 7 characters)
  -h, --help             help for runs
      --json             Print the records as JSON instead of the report
      --limit int        Show only the first N runs in the table
      --no-pager         Print a long report directly instead of through a pager
      --period int       Number of days to look back
      --providers text   Filter by provider
      --repo text        Filter by repository name
      --status text      Filter by status (success,failure,running,cancelled)
      --wide             Show repositories, pipelines and branches whole, and each run's id
)";

// Flags shared with runs may be worded differently here, as --period and --repo are, so the two
// texts can't be built from one another.
const std::string kPerformanceHelp = R"(Show pipeline performance analysis

Usage:
  zelk performance [flags]

Flags:
  -h, --help             help for performance
      --json             Print the records as JSON instead of the report
      --no-pager         Print a long report directly instead of through a pager
      --orgs text        Filter by organisation
      --period int       Number of days (default 30)
      --providers text   Filter by provider
      --repo text        Filter by repository
      --wide             Show names whole
)";

using TreeTest = InProcessTest;

TEST_F(TreeTest, HelpTextsAreExact) {
  struct Case {
    Args args;
    // A reference is enough because the expected texts are namespace constants that live as long
    // as the program.
    const std::string& want;
  };
  // The same help is reached by several routes: no arguments, the word help, and the flag before
  // or after the command. "runs extra -h" shows that a surplus word doesn't get in the way, and
  // "-h runs" that the flag gives the help of the named command, not of the root.
  for (const Case& c : {Case{{}, kRootHelp}, Case{{"help"}, kRootHelp}, Case{{"-h"}, kRootHelp},
                        Case{{"runs", "--help"}, kRunsHelp}, Case{{"help", "runs"}, kRunsHelp},
                        Case{{"runs", "extra", "-h"}, kRunsHelp}, Case{{"-h", "runs"}, kRunsHelp},
                        Case{{"performance", "-h"}, kPerformanceHelp}}) {
    Outcome outcome = run(c.args);
    EXPECT_TRUE(outcome.Ok) << outcome.Error;
    EXPECT_EQ(outcome.Out, c.want) << ::testing::PrintToString(c.args);
  }
}

TEST_F(TreeTest, EveryCommandsHelpShowsItsDescriptionUsageAndHelpFlag) {
  struct Case {
    Args path;
    std::string description;  // the long one, or the short one when there is none
    std::string usage;
  };
  // Descriptions are matched as the beginning of the output. Where an entry ends with a line
  // break, as for logout, the first line must end there too; for dashboard the match stops at
  // "Keys:", leaving the key list itself open.
  const std::vector<Case> cases = {
      {{"login"}, "Save your API key to ~/.config/zelk/config.yaml", "zelk login [flags]"},
      {{"logout"},
       "Remove the API key of the configured service address from the system\n",
       "zelk logout [flags]"},
      {{"run"}, "Show details for a specific pipeline run", "zelk run <id> [flags]"},
      {{"connections"}, "List connected CI/CD providers", "zelk connections [flags]"},
      {{"repos"}, "List repositories", "zelk repos [flags]"},
      {{"dora"}, "Show DORA metrics", "zelk dora [flags]"},
      {{"costs"}, "Show cost analysis", "zelk costs [flags]"},
      {{"dashboard"},
       "Real-time pipeline monitoring dashboard.\n\nKeys:\n",
       "zelk dashboard [flags]"},
      {{"completion", "zsh"},
       "Generate the completion script for zsh.",
       "zelk completion zsh [flags]"},
  };
  for (const Case& c : cases) {
    Args viaFlag = c.path;
    viaFlag.push_back("--help");
    Args viaHelp = c.path;
    // The word goes in front of the whole path, so a nested command is asked for as "help
    // completion zsh".
    viaHelp.insert(viaHelp.begin(), "help");
    Outcome help = run(viaFlag);
    ASSERT_TRUE(help.Ok) << help.Error;
    EXPECT_TRUE(help.Out.starts_with(c.description)) << help.Out;
    // The blank line before "Usage:" is part of the match, so the description must be set apart
    // from it.
    EXPECT_NE(help.Out.find("\n\nUsage:\n  " + c.usage + "\n"), std::string::npos) << help.Out;
    // Flags are sorted by name, so "--exit-status" of run comes before the help flag.
    const std::size_t flags = help.Out.find("\nFlags:\n");
    EXPECT_NE(flags, std::string::npos) << help.Out;
    // Searching from the heading keeps a mention of the flag in the description from counting. If
    // the heading is missing, the search starts at npos, finds nothing and fails as well, without
    // throwing.
    EXPECT_NE(help.Out.find("\n  -h, --help ", flags), std::string::npos) << help.Out;
    // Only the last word of the path appears here, so "completion zsh" gives "help for zsh".
    EXPECT_NE(help.Out.find(" help for " + c.path.back() + "\n"), std::string::npos) << help.Out;
    // Both ways of asking must give identical output, which extends the checks above to the help
    // command.
    EXPECT_EQ(run(viaHelp).Out, help.Out) << "zelk help " << c.path.back();
  }
}

TEST_F(TreeTest, GroupHelpListsItsSubcommandsAndPointsAtTheirHelp) {
  // A group that is named without a subcommand prints its help and succeeds; it isn't treated as a
  // missing argument.
  Outcome completion = run({"completion"});
  ASSERT_TRUE(completion.Ok) << completion.Error;
  EXPECT_NE(completion.Out.find("Usage:\n  zelk completion [command]\n\nAvailable Commands:\n"
                                "  bash        Generate the completion script for bash\n"),
            std::string::npos)
      << completion.Out;
  // The hint carries the full path of the group, not just the program name.
  EXPECT_TRUE(completion.Out.ends_with(
      "\n\nUse \"zelk completion [command] --help\" for more information about a command.\n"));
}

TEST_F(TreeTest, VersionFlagPrintsOneLine) {
  // "-v runs" prints the version and doesn't run the command. In the other order the flag belongs
  // to runs, which refuses it, as the failure cases show.
  for (const Args& args : {Args{"--version"}, Args{"-v"}, Args{"-v", "runs"}}) {
    Outcome outcome = run(args);
    EXPECT_TRUE(outcome.Ok);
    EXPECT_EQ(outcome.Out, "zelk version v0.0.1\n");
  }
}

// main builds only the commands that the arguments name; every line answers as the whole
// tree does.
class TreeForArguments : public InProcessTest, public ::testing::WithParamInterface<Args> {};

TEST_P(TreeForArguments, AnswersAsTheWholeTree) {
  const Args& args = GetParam();
  // Each call has its own streams, so neither tree sees what the other one read or wrote. Output,
  // error output and the error's text come back as one tuple of copies, with an empty text for
  // success, and a single comparison covers all three.
  const auto runOn = [&args](const Command& root) {
    // The input is empty, so a command that reads from it meets the end at once.
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    IO io{.In = in, .Out = out, .Err = err};
    auto result = Execute(root, args, io);
    return std::tuple{out.str(), err.str(), result ? "" : result.error().Text()};
  };
  // The reduced tree gets the same arguments it is then run with; building it from others could
  // leave out the very command they name.
  EXPECT_EQ(runOn(NewRootCmdFor(args, ZELK_VERSION)), runOn(NewRootCmd(ZELK_VERSION)));
}

// The harder lines are those where the reduced tree must still know commands it didn't build: "r"
// and "PERF" need all names for their suggestions, and the root help needs every description. In
// "--repo=runs" a command's name is only the value of a flag, and in "-- runs" it follows the end
// of the flags. Without a name function the cases are numbered, so a failure shows the position in
// this list.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, TreeForArguments,
    ::testing::Values(Args{}, Args{"--version"}, Args{"-v", "runs"}, Args{"-h"}, Args{"--help"},
                      Args{"help"}, Args{"help", "runs"}, Args{"help", "completion", "zsh"},
                      Args{"runs", "--help"}, Args{"dora", "-h"}, Args{"login", "--help"},
                      Args{"completion"}, Args{"completion", "fish"}, Args{"nosuch"}, Args{"r"},
                      Args{"PERF"}, Args{"--nosuch"}, Args{"--repo=runs"}, Args{"runs", "--nosuch"},
                      Args{"runs", "--period", "abc"}, Args{"dashboard", "--pin=maybe"},
                      Args{"run"}, Args{"--", "runs"}));

TEST_F(TreeTest, CommandsThatNoArgumentNamesAreNotBuilt) {
  // The number of options tells whether a command was built in full. The entry is dereferenced
  // without a check, which relies on runs being listed by name even in a tree that leaves its
  // flags out.
  const auto runsFlags = [](const Command& root) {
    const auto runs = std::ranges::find(root.Subcommands, "runs", &Command::Name);
    return runs->App->get_options().size();
  };
  // With only "--version" given, nothing names runs, so its entry must carry fewer options than in
  // the whole tree.
  EXPECT_LT(runsFlags(NewRootCmdFor({"--version"}, ZELK_VERSION)),
            runsFlags(NewRootCmd(ZELK_VERSION)));
  // Once an argument names the command, it must have all of its options, not just the one that is
  // used.
  EXPECT_EQ(runsFlags(NewRootCmdFor({"runs", "--json"}, ZELK_VERSION)),
            runsFlags(NewRootCmd(ZELK_VERSION)));
}

struct FailureCase {
  std::string name;
  Args args;
  // The complete text, including the suggestions, each on its own line after a tab.
  std::string error;
};

class Failures : public InProcessTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, PrintNothingAndReturnOneError) {
  // The error is handed back and not written anywhere, so both streams stay empty and showing it
  // is left to the caller.
  Outcome outcome = run(GetParam().args);
  EXPECT_FALSE(outcome.Ok);
  EXPECT_EQ(outcome.Error, GetParam().error);
  EXPECT_EQ(outcome.Out, "");
  EXPECT_EQ(outcome.Err, "");
}

// Suggestions ignore case and take in names that begin with the typed word, as "PERF" does for
// performance, and close misspellings. "Rnus" is two single-letter edits away from both run and
// runs but three from repos, which isn't offered; "nosuch" is near nothing and gets no list. The
// word is quoted as typed, except that control characters are written as escapes, so they can't
// act on the terminal. With several words the first unknown one is reported, even when a real
// command follows.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Failures,
    ::testing::Values(
        FailureCase{"UnknownWord", {"nosuch"}, "unknown command \"nosuch\" for \"zelk\""},
        FailureCase{
            "Prefix",
            {"r"},
            "unknown command \"r\" for \"zelk\"\n\nDid you mean this?\n\trepos\n\trun\n\truns"},
        FailureCase{"Swapped",
                    {"Rnus"},
                    "unknown command \"Rnus\" for \"zelk\"\n\nDid you mean this?\n\trun\n\truns"},
        FailureCase{
            "TwoEdits",
            {"dashbaord"},
            "unknown command \"dashbaord\" for \"zelk\"\n\nDid you mean this?\n\tdashboard"},
        FailureCase{"UpperCasePrefix",
                    {"PERF"},
                    "unknown command \"PERF\" for \"zelk\"\n\nDid you mean this?\n\tperformance"},
        FailureCase{
            "BeforeACommand", {"nosuch", "runs"}, "unknown command \"nosuch\" for \"zelk\""},
        FailureCase{"HelpTopic", {"help", "nosuch"}, "unknown command \"nosuch\" for \"zelk\""},
        FailureCase{"Nested",
                    {"completion", "zhs"},
                    "unknown command \"zhs\" for \"zelk completion\"\n\nDid you mean this?\n\tzsh"},
        FailureCase{
            "ControlCharactersEscaped", {"\x1b[2J"}, "unknown command \"\\x1b[2J\" for \"zelk\""},
        FailureCase{"RunWithoutId", {"run"}, "accepts 1 arg(s), received 0"},
        FailureCase{"RunWithTwoIds", {"run", "a", "b"}, "accepts 1 arg(s), received 2"},
        FailureCase{
            "UnknownFlag", {"runs", "--nosuch"}, "unknown flag \"--nosuch\" for \"zelk runs\""},
        FailureCase{"UnknownRootFlag", {"--nosuch"}, "unknown flag \"--nosuch\" for \"zelk\""},
        FailureCase{"RootOnlyFlag", {"runs", "-v"}, "unknown flag \"-v\" for \"zelk runs\""},
        FailureCase{"WordForInteger",
                    {"runs", "--period", "abc"},
                    "invalid value \"abc\" for --period: expected a whole number of days"},
        FailureCase{"FractionForInteger",
                    {"dora", "--period=1.5"},
                    "invalid value \"1.5\" for --period: expected a whole number of days"},
        FailureCase{"IntegerBeyondAnyPeriod",
                    {"costs", "--period", "99999999999999999999"},
                    "invalid value \"99999999999999999999\" for --period: expected a whole "
                    "number of days"},
        FailureCase{"WordForCount",
                    {"runs", "--limit", "ten"},
                    "invalid value \"ten\" for --limit: expected a positive whole number"},
        FailureCase{"WordForSeconds",
                    {"run", "7", "--watch", "--interval", "abc"},
                    "invalid value \"abc\" for --interval: expected a positive number of seconds"},
        FailureCase{"WordForBoolean",
                    {"dashboard", "--pin=maybe"},
                    "invalid value \"maybe\" for --pin: expected true or false"},
        FailureCase{"MissingValue", {"costs", "--repo"}, "flag needs a value: --repo"}),
    [](const auto& param) { return param.param.name; });

// Every flag that takes something other than free text, found in the tree itself so that a
// flag added later is held to the same rule: a wrong value names the flag and what it wants.
TEST_F(TreeTest, EveryTypedFlagRefusesAWrongValueNamingItsKind) {
  // The options are reached through pointers into this tree, so it has to live until the loops
  // end. The commands themselves run on their own through run().
  const Command root = NewRootCmd(ZELK_VERSION);
  std::size_t typed = 0;
  // Only commands directly below the root are visited; those nested under completion are not.
  for (const Command& command : root.Subcommands) {
    for (const CLI::Option* option : command.App->get_options()) {
      // Left out are positional arguments, free text, and flags with only a short name. The test
      // for an empty list must come before the calls to front(), which are undefined on an empty
      // vector.
      if (!option->nonpositional() || option->get_type_name() == "TEXT" ||
          option->get_lnames().empty() || option->get_lnames().front() == "help" ||
          option->get_lnames().front() == "json") {  // a list of fields, checked on its own
        continue;
      }
      const std::string flag = "--" + option->get_lnames().front();
      SCOPED_TRACE(command.Name() + " " + flag);
      ++typed;
      // Joining the value with "=" matters for switches, which would otherwise leave "abc" as a
      // separate word. The run command gets no id here, so a wrong flag value has to be reported
      // ahead of the wrong argument count.
      const Outcome outcome = run({command.Name(), flag + "=abc"});
      EXPECT_FALSE(outcome.Ok);
      EXPECT_TRUE(outcome.Error.starts_with("invalid value \"abc\" for " + flag + ": expected "))
          << outcome.Error;
      // A message with the vague "another value" fails here, since it doesn't say what kind of
      // value the flag takes.
      EXPECT_EQ(outcome.Error.find("another value"), std::string::npos) << outcome.Error;
      // The error must fit on one line.
      EXPECT_EQ(outcome.Error.find('\n'), std::string::npos) << outcome.Error;
    }
  }
  // Guards against a filter that skips everything, for example after a type name changes, when the
  // loop would pass without checking a flag.
  EXPECT_GE(typed, 12u) << "periods, limit, interval and the switches";
}

TEST_F(TreeTest, CommandsOtherThanRunIgnoreExtraWords) {
  // Without a key the action fails on its first step, which shows it ran despite the words.
  for (std::string_view command :
       {"runs", "connections", "repos", "dora", "costs", "performance"}) {
    // The run command is missing from the list because it wants exactly one argument and would
    // fail on the count instead.
    Outcome outcome = run({std::string(command), "extra", "words"});
    EXPECT_TRUE(
        outcome.Error.starts_with("no API key configured. Run 'zelk login' or set ZELK_API_KEY"))
        << command << ": " << outcome.Error;
  }
}

TEST_F(TreeTest, BashCompletionCompletesCommandsFlagsAndKnownValues) {
  Outcome script = run({"completion", "bash"});
  ASSERT_TRUE(script.Ok) << script.Error;
  const auto file = home_.Path() / "zelk.bash";
  // The stream is a temporary that closes at the end of this statement, so the script is
  // completely on disk before bash reads it.
  std::ofstream(file) << script.Out;

  struct Case {
    std::string words;  // COMP_WORDS in bash syntax, the last one being completed
    std::string want;
  };
  // Commands come before flags, and known values keep their own order, not the alphabet's. In a
  // list only the part after the last comma is completed and the rest is kept, so "status,d"
  // becomes "status,durationMs"; words already in the list are offered again, as "github,github"
  // shows. A flag without known values, such as --period, offers nothing. In "--repo runs --s" the
  // word runs is a value, and completion goes on with the flags.
  const std::vector<Case> cases = {
      {"zelk \"\"",
       "completion connections costs dashboard dora help insights login logout performance "
       "repos run runs watch -h --help -v --version"},
      {"zelk r", "repos run runs"},
      {"zelk runs --p", "--period --providers"},
      {"zelk runs --status \"\"", "queued pending running success failure cancelled"},
      {"zelk dashboard --status q", "queued"},
      {"zelk runs --json i", "id internalId"},
      {"zelk run --json status,d", "status,durationMs"},
      {"zelk dora --json p", "periodDays"},
      {"zelk dashboard --providers b", "bitbucket"},
      {"zelk runs --status f", "failure"},
      {"zelk runs --providers g", "github gitlab"},
      // The runs filters compare one word; the metrics pass a list on to the service.
      {"zelk runs --providers github,", ""},
      {"zelk dora --providers \"\"", "github gitlab bitbucket jenkins"},
      {"zelk costs --providers github,",
       "github,github github,gitlab github,bitbucket github,jenkins"},
      {"zelk performance --providers gitlab,je", "gitlab,jenkins"},
      {"zelk runs --period \"\"", ""},
      {"zelk runs --status failure --p", "--period --providers"},
      {"zelk runs --repo runs --s", "--status"},
      {"zelk completion \"\"", "bash fish powershell zsh -h --help"},
      {"zelk help d", "dashboard dora"},
      {"zelk dashboard --p", "--pin --position --providers"},
      {"zelk watch --f", "--fail-fast"},
      {"zelk watch --providers git", "github gitlab"},
      {"zelk insights --json f", "flaky failingJobs"},
      {"zelk insights --providers github,", ""},
      {"zelk insights --providers j", "jenkins"},
  };
  for (const Case& c : cases) {
    // The single quotes keep the shell that popen starts from expanding "$" or the inner double
    // quotes, so neither the path nor the words may contain a single quote. Startup files are
    // skipped to keep local settings out. The index of the last word is the count minus one: two
    // words give 1. Error output is merged in, so a complaint from bash spoils the comparison.
    const std::string command = "bash --norc --noprofile -c 'source " + file.string() +
                                "; COMP_WORDS=(" + c.words +
                                "); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); "
                                "_zelk_completions; echo \"${COMPREPLY[*]}\"' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // pclose waits for bash and returns its exit status, so a script that can't run fails here
    // too.
    EXPECT_EQ(pclose(pipe), 0) << output;
    // echo joins the proposals with spaces and adds the line break, so no proposals at all read as
    // a lone newline.
    EXPECT_EQ(output, c.want + "\n") << c.words;
  }
}

TEST_F(TreeTest, EveryShellGetsAScriptNamingEveryCommandFlagAndKnownValue) {
  for (std::string_view shell : {"bash", "zsh", "fish", "powershell"}) {
    Outcome script = run({"completion", std::string(shell)});
    ASSERT_TRUE(script.Ok) << shell;
    // A mix of commands, flags and values. Flags are given without dashes, so the search succeeds
    // whether or not a shell's script writes them.
    for (std::string_view word : {"connections", "performance", "new-window", "providers", "dora",
                                  "position", "queued", "cancelled", "jenkins"}) {
      EXPECT_NE(script.Out.find(word), std::string::npos) << shell << " lacks " << word;
    }
  }
}

}  // namespace
}  // namespace zelk::commands
