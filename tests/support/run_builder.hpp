// The one way tests build pipeline runs: every field a screen or rule reads starts at a
// plausible value, and a test names only the fields its case is about. Keeping the defaults
// here means a change to how runs hold their fields is made once, not in every test folder.
#pragma once

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "domain/run.hpp"

namespace zelk::testing {

// The instant every test with a fixed clock treats as "now".
inline const TimePoint kNow = domain::ParseTimestamp("2026-06-15T12:00:00Z");

// RFC 3339 text of `t` in UTC, with microseconds so that an instant just inside a limit
// stays just inside it after a round trip through text.
inline std::string Stamp(TimePoint t) {
  using namespace std::chrono;
  const auto day = floor<days>(t);
  const year_month_day date{day};
  const hh_mm_ss<microseconds> time{floor<microseconds>(t - day)};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     time.hours().count(), time.minutes().count(), time.seconds().count(),
                     time.subseconds().count());
}

// The text of the instant `ago` before kNow.
inline std::string Ago(std::chrono::microseconds ago) { return Stamp(kNow - ago); }

// A GitHub run "101" of the pipeline "build" of acme/web on main, successful, 1m 30s long,
// updated 5 minutes before kNow; its page is https://ci.example/<repository>/runs/<id>
// unless a test sets another.
class RunBuilder {
 public:
  explicit RunBuilder(std::string_view id = "101") {
    run_.ID = id;
    run_.Provider = "github";
    run_.Repository = "acme/web";
    run_.Pipeline = "build";
    run_.Branch = "main";
    run_.Status = "success";
    run_.UpdatedAt = Ago(std::chrono::minutes(5));
    run_.DurationMs = 90'000;
  }

  RunBuilder& ID(std::string_view id) { return set(run_.ID, id); }
  RunBuilder& Provider(std::string_view provider) { return set(run_.Provider, provider); }
  RunBuilder& Repository(std::string_view repository) { return set(run_.Repository, repository); }
  RunBuilder& Pipeline(std::string_view pipeline) { return set(run_.Pipeline, pipeline); }
  RunBuilder& Branch(std::string_view branch) { return set(run_.Branch, branch); }
  RunBuilder& CommitSha(std::string_view sha) { return set(run_.CommitSha, sha); }
  RunBuilder& Status(std::string_view status) { return set(run_.Status, status); }
  RunBuilder& Trigger(std::string_view trigger) { return set(run_.Trigger, trigger); }
  RunBuilder& UpdatedAt(std::string_view text) { return set(run_.UpdatedAt, text); }
  // Updated `ago` before `now` (kNow unless the test runs against the real clock).
  RunBuilder& UpdatedAgo(std::chrono::microseconds ago, TimePoint now = kNow) {
    return set(run_.UpdatedAt, Stamp(now - ago));
  }
  RunBuilder& StartedAt(std::string_view text) { return set(run_.StartedAt, text); }
  // Adds a job; its times are texts, empty for one the service left out.
  RunBuilder& Job(std::string_view name, std::string_view status, std::string_view startedAt = "",
                  std::string_view updatedAt = "") {
    run_.Jobs.push_back(domain::Job{
        .Name = name, .Status = status, .StartedAt = startedAt, .UpdatedAt = updatedAt});
    return *this;
  }
  RunBuilder& DurationMs(std::int64_t ms) {
    run_.DurationMs = ms;
    return *this;
  }
  RunBuilder& URL(std::string_view url) {
    urlSet_ = true;
    return set(run_.URL, url);
  }
  RunBuilder& Jobs(domain::JobList jobs) {
    run_.Jobs = std::move(jobs);
    return *this;
  }

  domain::PipelineRun Build() const {
    domain::PipelineRun run = run_;
    if (!urlSet_) {
      run.URL = "https://ci.example/" + run.Repository.String() + "/runs/" + run.ID.String();
    }
    return run;
  }
  // A builder stands wherever a run is expected, so a test lists runs without `.Build()`.
  operator domain::PipelineRun() const { return Build(); }  // NOLINT(google-explicit-constructor)

 private:
  template <class Field>
  RunBuilder& set(Field& field, std::string_view value) {
    field = value;
    return *this;
  }

  domain::PipelineRun run_;
  bool urlSet_ = false;
};

}  // namespace zelk::testing
