/*
 * Waits for the runs of one commit and turns their outcome into the command's result. The action
 * checks the flags into settings, adds the commit from --commit or from git, and only then makes
 * the client and starts the watch. What the watch returns is first judged by endStatus, then
 * announced if asked, then printed as JSON or a summary line. The judgement is returned last, so
 * the output appears for a failed outcome as well.
 */
#include "commands/watch.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_kinds.hpp"
#include "cli/json_flag.hpp"
#include "cli/number_flags.hpp"
#include "commands/cli_names.hpp"
#include "commands/commit_watch.hpp"
#include "commands/new_client.hpp"
#include "commands/run_filter_flags.hpp"
#include "commands/run_watch.hpp"
#include "core/rounding.hpp"
#include "core/text.hpp"
#include "dashboard/failure_alert.hpp"
#include "platform/process.hpp"
#include "views/commit_watch.hpp"

namespace zelk::commands {

using cli::TimedOut;
namespace {

using std::chrono::milliseconds;

// The defaults are in seconds: a fetch every 5 s and an hour of waiting. secondsFlag checks them
// just like values the user gave.
struct WatchFlags {
  RunFilterFlags Filter;
  double IntervalSeconds = 5;
  double TimeoutSeconds = 3600;
  bool FailFast = false;
  bool Notify = false;
  JsonFlag Json;
};

constexpr std::size_t kShortSha = 7;

constexpr std::string_view kWatchLong =
    "Wait for every pipeline run of a commit, on every provider, until each has ended.\n"
    "\n"
    "Runs that start later join the watch. Exit status:\n"
    "  0    every run succeeded\n"
    "  1    a run failed or was cancelled (each is named on standard error)\n"
    "  124  --timeout passed first\n"
    "  130  interrupted with ctrl+c";

constexpr std::string_view kIntervalSeconds = "a number of seconds of at least 1";

// `seconds` as milliseconds when it is a number of at least `least` seconds.
Result<milliseconds> secondsFlag(std::string_view flag, double seconds, double least,
                                 std::string_view kind) {
  // Rounding happens in milliseconds, so 1.5 gives 1500. A value that RoundToInt64 cannot convert
  // yields nothing and is refused.
  const std::optional<std::int64_t> ms = RoundToInt64(seconds * 1000);
  // The negated comparison also refuses NaN, for which `seconds < least` would be false.
  if (!ms || !(seconds >= least)) {
    return Fail(InvalidFlagValue(flag, fmt::format("{}", seconds), kind));
  }
  return milliseconds(*ms);
}

// The commit checked out in the current folder, as `git rev-parse HEAD` names it (a detached
// head too). git gets no API key: it runs hooks and helpers of the repository's choosing.
Result<std::string> headCommit() {
  constexpr std::string_view notAWorkTree = "not in a git work tree; pass --commit SHA";
  auto ran = platform::RunForOutput({"git", "rev-parse", "HEAD"}, 4096);
  if (!ran) {
    return Fail(fmt::format("reading the commit: {}; pass --commit SHA", ran.error().Text()));
  }
  // git ends its output with a newline, which would fail the hexadecimal check.
  const std::string sha(TrimAsciiSpace(ran->Out));
  // The output is checked as well as the exit code, so that what is returned has at least the 7
  // characters the short SHA is cut from.
  if (ran->ExitCode != 0 || !IsCommitPrefix(sha)) return Fail(std::string(notAWorkTree));
  return sha;
}

// What the command says at the end, on stderr, when its status is not 0.
Result<> endStatus(const CommitWatchResult& result, const WatchFlags& flags) {
  // The timeout is tested first, so it decides the error even when some run has already failed.
  if (result.TimedOut) {
    const auto waiting = std::ranges::count_if(result.Runs, [](const domain::PipelineRun& run) {
      return !domain::IsTerminal(run.Status);
    });
    // TimedOut travels with the text, so a caller can tell this failure from that of a run that
    // ended badly.
    return Fail(Error(
        fmt::format("timed out after {} s waiting for {} run(s)", flags.TimeoutSeconds, waiting),
        TimedOut{}));
  }
  std::vector<std::string> lines;
  for (const domain::PipelineRun& run : result.Runs) {
    if (domain::EndedBadly(run.Status)) {
      lines.push_back(fmt::format("run {} ended with status {}", run.ID.View(), run.Status));
    }
  }
  // No bad run means success, and so does an empty list.
  if (lines.empty()) return {};
  return Fail(fmt::format("{}", fmt::join(lines, "\n")));
}

// The outcome as the notification says it.
std::string outcomeText(const CommitWatchResult& result, const std::string& shortSha,
                        const Result<>& status) {
  // Reading the error is valid because endStatus fails whenever TimedOut is set; `status` must
  // therefore come from the same result.
  const std::string outcome =
      result.TimedOut ? status.error().Text() : views::RenderWatchSummary(result.Runs);
  return fmt::format("{}: {}", shortSha, outcome);
}

// Checks all the timing and commit flags before git or the service is asked anything. The commit
// and its short form are left unset here, and the action must fill them in before the watch
// starts.
Result<CommitWatchSettings> watchSettings(const WatchFlags& flags, const IO& io) {
  if (auto commit = CheckCommit(flags.Filter); !commit) return Fail(commit.error());
  auto interval = secondsFlag("--interval", flags.IntervalSeconds, 1, kIntervalSeconds);
  if (!interval) return Fail(interval.error());
  // The least value is one millisecond: 0.001 s becomes 1 ms, and 0 is refused.
  auto timeout = secondsFlag("--timeout", flags.TimeoutSeconds, 0.001, kPositiveSeconds);
  if (!timeout) return Fail(timeout.error());
  return CommitWatchSettings{
      .Selection = {.RepoPattern = flags.Filter.Repo,
                    .Branch = flags.Filter.Branch,
                    .Provider = flags.Filter.Providers},
      .Interval = *interval,
      .Timeout = *timeout,
      .FailFast = flags.FailFast,
      // JSON keeps standard output for the one document, so progress goes to stderr as lines.
      .Look = {.Interval = IntervalText(*interval),
               .Redraw = io.StdoutIsTerminal && !flags.Json,
               .Color = io.Color,
               .Width = io.Columns,
               .Height = io.Rows},
  };
}

}  // namespace

Command NewWatchCmd() {
  Command watch =
      NewCommand(std::string(kWatchUse), std::string(kWatchShort), std::string(kWatchLong));
  // Shared with the action, since the parser stores into these fields after this function has
  // returned.
  auto flags = std::make_shared<WatchFlags>();
  AddRunSelectionFlags(*watch.App, flags->Filter,
                       "The start of the commit SHA to watch (at least 7 characters); by default "
                       "the commit checked out in the current folder");
  AddNumberOption(*watch.App, "--interval", flags->IntervalSeconds,
                  "Seconds between fetches of the runs (at least 1)", kIntervalSeconds);
  AddNumberOption(*watch.App, "--timeout", flags->TimeoutSeconds,
                  "Seconds to wait before giving up with status 124", kPositiveSeconds);
  watch.App->add_flag(
      "--fail-fast", flags->FailFast,
      "Exit with status 1 as soon as one run fails, without waiting for the others");
  watch.App->add_flag("--notify", flags->Notify,
                      "Ring the bell and send a desktop notification when the watch ends");
  AddJsonFlag(*watch.App, flags->Json);
  watch.Run = [flags](IO& io, const Args&) -> Result<> {
    if (auto fields = CheckJsonFields<domain::PipelineRun>(flags->Json, "zelk watch"); !fields) {
      return fields;
    }
    auto settings = watchSettings(*flags, io);
    if (!settings) return Fail(settings.error());
    // Empty can only mean that --commit was not given: CheckCommit, called in watchSettings, has
    // already refused an explicit empty value.
    auto commit =
        flags->Filter.Commit.empty() ? headCommit() : Result<std::string>(flags->Filter.Commit);
    if (!commit) return Fail(commit.error());
    settings->Selection.Commit = *commit;
    // Both sources have passed IsCommitPrefix, so 7 characters are there to cut: "ABCDEF123"
    // becomes "abcdef1".
    settings->Look.ShortSha = AsciiLower(commit->substr(0, kShortSha));
    auto client = newClient();
    if (!client) return Fail(client.error());

    // The watch draws its table in colour from the first poll on.
    LearnBackground(io);
    // With --json, progress moves to stderr, so that stdout holds nothing but the document.
    auto result = WatchCommit(*client, *settings, flags->Json ? io.Err : io.Out, io.Err);
    if (!result) return Fail(result.error());
    // A bad outcome is kept rather than returned at once, because the notification and the output
    // below must still happen.
    Result<> status = endStatus(*result, *flags);
    if (flags->Notify) {
      const std::string text = outcomeText(*result, settings->Look.ShortSha, status);
      // The sequence is meant for a terminal, so a pipe or file does not get it; the desktop
      // notification is sent in both cases.
      if (io.StdoutIsTerminal) io.Out << dashboard::AlertSequence(text) << std::flush;
      dashboard::NotifyDesktop(text);
    }
    if (flags->Json) {
      PrintJson(io, result->Runs, flags->Json);
    } else {
      io.Out << views::RenderWatchSummary(result->Runs) << "\n";
    }
    return status;
  };
  return watch;
}

}  // namespace zelk::commands
