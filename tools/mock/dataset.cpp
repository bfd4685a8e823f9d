/*
 * Generates a made-up organisation's pipeline runs as a pure function of seed, index and time, so
 * no run is stored and the same question gets the same answer. createdAt places an index in time,
 * RunCountAt turns an instant into the range of indexes that exist by then, planOf works out the
 * whole course of one run, and visitAt shows that plan as it stands at `now`. ForEachRun and
 * VisitRun walk the indexes from newest to oldest, and Runs and FindRun copy what they visit into
 * records. The walk relies on creation times rising with the index.
 */
#include "dataset.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>

#include "draw.hpp"

namespace zelk::mock {

namespace {

// Each purpose draws from its own stream, so createdAt can be asked alone, without planning the
// run, and still agree with the plan. The first two streams are keyed by run index, the commit
// stream by a hash that several runs can share.
enum Stream : std::uint64_t { CreatedStream = 10, RunStream, CommitStream };

constexpr Millis HistorySpan = 7 * Day;
constexpr Millis FirstLiveRun = 2 * Second;
// Commits are grouped in windows so that several pipelines, and now and then a re-run,
// build the same commit.
constexpr Millis CommitWindow = 90 * Minute;
// A flaky pipeline builds main's latest commit twice a day, as a scheduled one does.
constexpr Millis FlakyCommitWindow = 12 * Hour;
// Replaces the repository's own failure rate for a pipeline with a flaky job; failureFactor is not
// applied to it.
constexpr double FlakyFailureRate = 0.35;

constexpr std::array<std::string_view, 12> topics{
    "login-form",    "retry-backoff", "dark-mode", "cache-warmup", "pagination",  "rate-limits",
    "search-facets", "csv-export",    "audit-log", "sso-saml",     "webhooks-v2", "slow-queries"};

constexpr std::array<std::string_view, 12> commitMessages{"Fix flaky retry in webhook handler",
                                                          "Bump dependencies",
                                                          "Add pagination to list endpoints",
                                                          "Refactor config loading",
                                                          "Speed up integration tests",
                                                          "Handle empty payloads",
                                                          "Update CI cache keys",
                                                          "Add metrics for queue depth",
                                                          "Remove dead feature flag",
                                                          "Tighten input validation",
                                                          "Document release process",
                                                          "Fix timezone in reports"};

// How a run will end, settled when it is planned. Queued and running are not here because visitAt
// derives them from the time.
enum class Ending { Success, Failure, Cancelled };

// 16 + 16 + 8 digits make the 40 of a commit hash; the shift leaves 32 bits, which fit the last
// eight.
std::string hex40(Draw& draw) {
  return fmt::format("{:016x}{:016x}{:08x}", draw.Next(), draw.Next(), draw.Next() >> 32);
}

// The layout of a random (version 4) UUID in braces: a literal 4 opens the third group, and 0x8000
// with 14 random bits keeps the fourth between 8000 and bfff. The tripled braces are one printed
// brace next to a format field.
std::string uuidOf(Draw& draw) {
  const std::uint64_t a = draw.Next();
  const std::uint64_t b = draw.Next();
  return fmt::format("{{{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}}}", a >> 32, (a >> 16) & 0xffff,
                     a & 0xfff, 0x8000 | ((b >> 48) & 0x3fff), b & 0xffffffffffffULL);
}

// Deployments and releases come from main without a draw. Otherwise the limits are cumulative: 45%
// main, 15% develop, 30% feature, 7% fix and 3% release, so 0.62 gives a feature branch.
std::string branchOf(std::string_view pipeline, Draw& draw) {
  if (pipeline == "deploy" || pipeline == "release") return "main";
  const double u = draw.Unit();
  const std::string_view topic = draw.Pick(std::span<const std::string_view>(topics));
  if (u < 0.45) return "main";
  if (u < 0.60) return "develop";
  if (u < 0.90) return fmt::format("feature/{}", topic);
  if (u < 0.97) return fmt::format("fix/{}", topic);
  return fmt::format("release/2.{}", draw.Between(0, 9));
}

// Needs the final branch: pull requests arise only off main and develop, schedules only on those
// two.
std::string triggerOf(std::string_view branch, std::string_view pipeline, Draw& draw) {
  const double u = draw.Unit();
  if (pipeline == "deploy" || pipeline == "release") return u < 0.7 ? "push" : "manual";
  if (branch == "main" || branch == "develop") {
    return u < 0.8 ? "push" : u < 0.9 ? "schedule" : "manual";
  }
  return u < 0.7 ? "pull_request" : "push";
}

// Scales the repository's failure rate: with 0.10, e2e fails at 0.14 and lint at 0.07.
double failureFactor(std::string_view pipeline) {
  if (pipeline == "e2e") return 1.4;
  if (pipeline == "lint") return 0.7;
  return 1.0;
}

}  // namespace

// Everything about a run that does not depend on the instant it is looked at.
struct Dataset::Plan {
  // Repo indexes the organisation's repositories, and Pipeline the pipelines of that one
  // repository.
  std::size_t Repo = 0;
  std::size_t Pipeline = 0;
  std::string ID;
  std::string InternalID;
  std::string Branch;
  std::string Commit;
  std::string CommitSha;
  Millis CommitTimestamp = 0;
  std::string Trigger;
  std::string URL;
  Millis CreatedAt = 0;
  Millis StartAt = 0;           // queued until then
  std::vector<Millis> JobEnds;  // job k runs from the previous end (or StartAt) to JobEnds[k]
  Ending End = Ending::Success;
  std::size_t StopJob = 0;  // the job that failed or was cancelled
  // The end of StopJob. A successful run has its last job there, so this holds for all three
  // endings; planned ends of later jobs are never reached.
  Millis EndAt = 0;

  // Jobs follow one another without a gap, so each start is the previous end.
  Millis jobStart(std::size_t k) const { return k == 0 ? StartAt : JobEnds[k - 1]; }
};

Dataset::Dataset(std::uint64_t seed, std::size_t historyRuns, Millis origin)
    : seed_(seed), origin_(origin), org_(MakeOrganisation(seed, origin)) {
  // Zero asks for the default of 84 runs per repository, twelve a day for a week: 20 repositories
  // give 1,680.
  historyRuns_ = historyRuns > 0 ? historyRuns : org_.Repos.size() * 7 * 12;
  double total = 0;
  // Running totals for the weighted choice in planOf: weights 2, 1 and 3 become 2, 3 and 6.
  for (const RepoProfile& repo : org_.Repos) cumulativeWeights_.push_back(total += repo.Weight);
}

Millis Dataset::createdAt(std::size_t index) const {
  Draw draw(seed_, CreatedStream, index);
  if (index < historyRuns_) {
    // Evenly spread over the week, each run somewhere in its own slot, so the order of the
    // indexes is the order of creation.
    const auto slotMs = static_cast<double>(HistorySpan) / static_cast<double>(historyRuns_);
    // With 1,680 runs a slot is six minutes; index 10 with a draw of 0.5 lands 63 minutes into the
    // week.
    const double offset = (static_cast<double>(index) + draw.Unit()) * slotMs;
    return origin_ - HistorySpan + static_cast<Millis>(offset);
  }
  const auto live = static_cast<Millis>(index - historyRuns_);
  // The random delay is at most half an interval, so neighbouring live runs stay at least half an
  // interval apart and in index order.
  return origin_ + FirstLiveRun + live * LiveRunInterval + draw.Between(0, LiveRunInterval / 2);
}

// The runs created at or before `now` are the indexes [0, RunCountAt(now)).
std::size_t Dataset::RunCountAt(Millis now) const {
  // An instant before the history gives a negative estimate, which is clamped to zero runs.
  if (now < origin_ + FirstLiveRun) {
    // Within the history: the slots are even, so start at the estimate and correct it.
    auto count = static_cast<std::size_t>(
        std::clamp<double>(static_cast<double>(now - (origin_ - HistorySpan)) *
                               static_cast<double>(historyRuns_) / static_cast<double>(HistorySpan),
                           0, static_cast<double>(historyRuns_)));
    while (count > 0 && createdAt(count - 1) > now) --count;
    while (count < historyRuns_ && createdAt(count) <= now) ++count;
    return count;
  }
  // Counts the live slots begun so far, then steps back if the newest run's delay puts it after
  // `now`. With an interval of 10, an elapsed time of 22 gives three slots; a third run delayed by
  // 4 is created at 24, so two count.
  auto count =
      historyRuns_ + static_cast<std::size_t>((now - origin_ - FirstLiveRun) / LiveRunInterval) + 1;
  while (count > historyRuns_ && createdAt(count - 1) > now) --count;
  return count;
}

// The draws are taken in sequence from one stream, so adding, removing or moving one changes what
// follows it in the run. `now` is no parameter: a plan must not depend on when it is asked for.
Dataset::Plan Dataset::planOf(std::size_t index) const {
  Plan plan;
  plan.CreatedAt = createdAt(index);
  const bool live = index >= historyRuns_;
  Draw draw(seed_, RunStream, index);

  // upper_bound finds the first total above the pick: with totals 2, 3 and 6, a pick of 2.5
  // chooses repository 1.
  const double pick = draw.Unit() * cumulativeWeights_.back();
  plan.Repo = static_cast<std::size_t>(
      std::upper_bound(cumulativeWeights_.begin(), cumulativeWeights_.end(), pick) -
      cumulativeWeights_.begin());
  // Keeps the index in range should rounding bring the pick up to the total.
  plan.Repo = std::min(plan.Repo, org_.Repos.size() - 1);
  const RepoProfile& repo = org_.Repos[plan.Repo];
  plan.Pipeline = static_cast<std::size_t>(draw.Next() % repo.Pipelines.size());
  const PipelineProfile& pipeline = repo.Pipelines[plan.Pipeline];

  // Grows with the index, which keeps numbers distinct; index 5 becomes GitHub run 9110000005.
  const std::uint64_t number = 10'000'000 + index;
  if (repo.Provider == "github") {
    plan.ID = std::to_string(9'100'000'000 + number);
    plan.URL = fmt::format("https://github.com/{}/actions/runs/{}", repo.Name, plan.ID);
  } else if (repo.Provider == "gitlab") {
    plan.ID = std::to_string(1'400'000'000 + number);
    plan.URL = fmt::format("https://gitlab.com/{}/-/pipelines/{}", repo.Name, plan.ID);
  } else if (repo.Provider == "bitbucket") {
    plan.ID = uuidOf(draw);
    plan.URL = fmt::format("https://bitbucket.org/{}/pipelines/results/{}", repo.Name, number);
  } else {
    plan.ID = fmt::format("{}#{}", repo.ShortName, number);
    plan.URL =
        fmt::format("https://ci.{}.example/job/{}/{}/", org_.Company, repo.ShortName, number);
  }
  plan.InternalID = fmt::format("run_{:016x}", draw.Next());
  plan.Branch = branchOf(pipeline.Name, draw);
  // Must precede triggerOf, which reads the branch.
  if (pipeline.FlakyJob) plan.Branch = "main";
  plan.Trigger = triggerOf(plan.Branch, pipeline.Name, draw);

  // Every pipeline of the same repository and branch in one window builds the same commit.
  const Millis windowSpan = pipeline.FlakyJob ? FlakyCommitWindow : CommitWindow;
  // Rounds down to the start of the window: with 90 minutes, minute 100 becomes minute 90.
  const Millis window = plan.CreatedAt - plan.CreatedAt % windowSpan;
  Draw commit(
      seed_, CommitStream,
      HashText(repo.Name) ^ (HashText(plan.Branch) * 31) ^ static_cast<std::uint64_t>(window));
  plan.CommitSha = hex40(commit);
  plan.Commit = std::string(commit.Pick(std::span<const std::string_view>(commitMessages)));
  const double lag = commit.Unit();
  // Squaring favours recent commits: a lag of 0.1 gives 18 minutes and 0.5 gives 7.5 hours. The
  // further two minutes put the commit before the window, and so before any run in it.
  plan.CommitTimestamp = window - 2 * Minute - static_cast<Millis>(lag * lag * 30 * Hour);

  // How far into the week the run is, for the pipeline's drift.
  const double weekPosition =
      static_cast<double>(plan.CreatedAt - (origin_ - HistorySpan)) / HistorySpan;
  // The first live run fails within seconds, so a fresh demo shows a new failure at once.
  const bool firstLive = index == historyRuns_;
  const Millis queue = firstLive ? 2 * Second : draw.Between(2 * Second, 20 * Second);
  double work = static_cast<double>(pipeline.TypicalMs) * (1 + pipeline.Drift * weekPosition) *
                draw.Spread(0.25);
  // Live runs are slowed too, since they are created after the origin.
  if (plan.CreatedAt > origin_ - Day) work *= pipeline.LastDaySlowdown;
  // Live runs are quick ones, so a watcher sees them finish.
  work = live ? std::clamp(work * 0.2, 15.0 * Second, 4.0 * Minute)
              : std::clamp(work, 30.0 * Second - queue, 25.0 * Minute - queue);
  plan.StartAt = plan.CreatedAt + queue;
  // Each job varies a little on its own; together they take the run's working time.
  std::vector<double> jobWork;
  double jobTotal = 0;
  for (double share : pipeline.JobShares)
    jobTotal += jobWork.emplace_back(share * draw.Spread(0.1));
  // The parts are scaled by their sum: parts 1 and 3 of 100 seconds take 25 and 75. A job gets at
  // least one second.
  Millis at = plan.StartAt;
  for (double part : jobWork) {
    at += std::max<Millis>(Second, static_cast<Millis>(work * part / jobTotal));
    plan.JobEnds.push_back(at);
  }

  const double failureRate =
      pipeline.FlakyJob ? FlakyFailureRate : repo.FailureRate * failureFactor(pipeline.Name);
  // One roll decides the ending: at a rate of 0.10, below 0.10 fails, from there to 0.13 is
  // cancelled, and the rest succeeds.
  const double roll = draw.Unit();
  if (firstLive || roll < failureRate) {
    plan.End = Ending::Failure;
    // Failures mostly hit the jobs that do the work, not the checkout.
    plan.StopJob =
        firstLive ? 0 : static_cast<std::size_t>(draw.Between(1, plan.JobEnds.size() - 1));
    if (pipeline.FlakyJob && !firstLive) plan.StopJob = *pipeline.FlakyJob;
    // With the two-second queue, this run fails twelve seconds after its creation.
    if (firstLive) plan.JobEnds[0] = plan.StartAt + 10 * Second;
  } else if (roll < failureRate + 0.03) {
    plan.End = Ending::Cancelled;
    plan.StopJob = static_cast<std::size_t>(draw.Between(0, plan.JobEnds.size() - 1));
    const Millis from = plan.jobStart(plan.StopJob);
    // The cancelled job stops halfway: one planned from 60 to 100 ends at 80.
    plan.JobEnds[plan.StopJob] = from + (plan.JobEnds[plan.StopJob] - from) / 2;
  } else {
    plan.StopJob = plan.JobEnds.size() - 1;
  }
  // Read after the branches above, because two of them shorten a job's end.
  plan.EndAt = plan.JobEnds[plan.StopJob];
  return plan;
}

// The last event up to `now`, not `now` itself: with a start at 10 and job ends at 40 and 70, an
// instant of 50 gives 40.
Millis Dataset::updatedAt(const Plan& plan, Millis now) {
  if (now < plan.StartAt) return plan.CreatedAt;
  if (now >= plan.EndAt) return plan.EndAt;
  Millis latest = plan.StartAt;
  for (Millis end : plan.JobEnds) {
    if (end > now) break;
    latest = end;
  }
  return latest;
}

// The view is local and `jobs` is refilled for the next run, so a visitor has to copy what it
// keeps before returning, as Runs does through ToRecord.
void Dataset::visitAt(std::size_t index, const Plan& plan, Millis now, std::vector<JobView>& jobs,
                      const std::function<void(const RunView&)>& visit) const {
  const RepoProfile& repo = org_.Repos[plan.Repo];
  const PipelineProfile& pipeline = repo.Pipelines[plan.Pipeline];
  const std::string_view ending = plan.End == Ending::Failure     ? "failure"
                                  : plan.End == Ending::Cancelled ? "cancelled"
                                                                  : "success";
  // StartedAt is the creation time, so the durations set below include the wait in the queue.
  RunView run{
      .Index = index,
      .ID = plan.ID,
      .InternalID = plan.InternalID,
      .Provider = repo.Provider,
      .Repository = repo.Name,
      .Pipeline = pipeline.Name,
      .Branch = plan.Branch,
      .Commit = plan.Commit,
      .CommitSha = plan.CommitSha,
      .CommitTimestamp = plan.CommitTimestamp,
      .Trigger = plan.Trigger,
      .StartedAt = plan.CreatedAt,
      .UpdatedAt = updatedAt(plan, now),
      .URL = plan.URL,
  };
  if (now < plan.StartAt) {
    run.Status = "queued";
  } else if (now < plan.EndAt) {
    run.Status = "running";
    run.DurationMs = now - plan.CreatedAt;
  } else {
    run.Status = ending;
    run.DurationMs = plan.EndAt - plan.CreatedAt;
    run.Ended = true;
  }

  jobs.clear();
  for (std::size_t k = 0; k < plan.JobEnds.size(); ++k) {
    JobView& job = jobs.emplace_back(JobView{.Name = pipeline.Jobs[k]});
    const Millis start = plan.jobStart(k);
    const Millis end = plan.JobEnds[k];
    if (k > plan.StopJob) {
      // Jobs after a failure or a cancellation never run.
      job.Status = now >= plan.EndAt ? "skipped" : "pending";
      // Skipped jobs take the run's end for both times, so they show no duration.
      if (now >= plan.EndAt) job.StartedAt = job.UpdatedAt = plan.EndAt;
    } else if (now < start) {
      job.Status = "pending";
    } else if (now < end) {
      job.Status = "running";
      job.StartedAt = job.UpdatedAt = start;
    } else {
      job.Status = k == plan.StopJob ? ending : "success";
      job.StartedAt = start;
      job.UpdatedAt = end;
    }
  }
  run.Jobs = jobs;
  visit(run);
}

void Dataset::ForEachRun(Millis now, std::int64_t periodDays,
                         const std::function<void(const RunView&)>& visit,
                         const RunRecall* recall) const {
  // Beyond about 2700 centuries the period covers everything; this also keeps the
  // subtraction from overflowing.
  const bool bounded = periodDays > 0 && periodDays < 100'000'000;
  const Millis cutoff = bounded ? now - periodDays * Day : std::numeric_limits<Millis>::min();
  std::vector<JobView> jobs;
  // The test comes before the decrement, so the body sees count - 1 down to 0 and an empty range
  // is never entered.
  for (std::size_t index = RunCountAt(now); index-- > 0;) {
    // Older runs all ended before the cutoff.
    if (bounded && createdAt(index) + LongestRun < cutoff) break;
    // A run whose end `recall` knows is not planned again: it is recalled if it ended within the
    // period and dropped otherwise, and `visit` is not called for it.
    if (const std::optional<Millis> ended = recall ? recall->EndedAt(index) : std::nullopt) {
      if (*ended >= cutoff) recall->Recall(index);
      continue;
    }
    const Plan plan = planOf(index);
    // Skips instead of stopping, because end times do not follow index order: an older, longer run
    // may still reach into the period.
    if (updatedAt(plan, now) < cutoff) continue;
    visitAt(index, plan, now, jobs, visit);
  }
}

bool Dataset::VisitRun(std::string_view id, Millis now,
                       const std::function<void(const RunView&)>& visit) const {
  std::vector<JobView> jobs;
  // An ID is not turned back into an index; plans are rebuilt from the newest until one matches,
  // so an unknown ID costs a walk through them all. Runs created after `now` are not found.
  for (std::size_t index = RunCountAt(now); index-- > 0;) {
    const Plan plan = planOf(index);
    if (plan.ID != id) continue;
    visitAt(index, plan, now, jobs, visit);
    return true;
  }
  return false;
}

std::vector<domain::PipelineRun> Dataset::Runs(Millis now, std::int64_t periodDays) const {
  std::vector<domain::PipelineRun> runs;
  ForEachRun(now, periodDays, [&](const RunView& run) { runs.push_back(ToRecord(run)); });
  return runs;
}

std::optional<domain::PipelineRun> Dataset::FindRun(std::string_view id, Millis now) const {
  std::optional<domain::PipelineRun> found;
  VisitRun(id, now, [&](const RunView& run) { found = ToRecord(run); });
  return found;
}

}  // namespace zelk::mock
