// Runs read through small windows of the body read exactly as they do through one window
// over all of it, wherever the windows end; the runs that a view without jobs reads are
// those of a full read with their jobs left out, refused in the same words; and the jobs a
// run keeps as placed texts are those read as texts of their own, in copies of the list too.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "api/decode.hpp"
#include "api/http/response_body.hpp"
#include "api/json/json_fields.hpp"
#include "api/json/json_reader.hpp"
#include "api/json/record_schemas.hpp"
#include "checks.hpp"

namespace {

using Runs = std::vector<zelk::domain::PipelineRun>;

struct Read {
  bool complete = false;
  Runs runs;
};

Read readRuns(const zelk::api::ResponseBody& body, std::size_t windowBytes) {
  using namespace zelk::api;
  Read read;
  auto reader = json::Reader::Over(body.data(), body.size(), body.readable(), windowBytes);
  if (!reader) return read;
  Envelope<Runs> envelope;
  read.complete = json::readValue(*reader, envelope) && reader->AtEnd();
  read.runs = std::move(envelope.Data);
  return read;
}

// A run's jobs alone, each job's texts read into Texts: the reading that placed texts must
// agree with.
struct JobsAsTexts {
  std::vector<zelk::domain::Job> Jobs;
};

struct JobsRead {
  bool complete = false;
  std::vector<JobsAsTexts> runs;
};

JobsRead readJobsAsTexts(const zelk::api::ResponseBody& body) {
  using namespace zelk::api;
  JobsRead read;
  auto reader = json::Reader::Over(body.data(), body.size(), body.readable());
  if (!reader) return read;
  Envelope<std::vector<JobsAsTexts>> envelope;
  read.complete = json::readValue(*reader, envelope) && reader->AtEnd();
  read.runs = std::move(envelope.Data);
  return read;
}

bool sameJobs(const zelk::domain::JobList& list, const std::vector<zelk::domain::Job>& jobs) {
  if (list.size() != jobs.size()) return false;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (list[i] != jobs[i]) return false;
  }
  return true;
}

}  // namespace

template <>
struct zelk::api::json::Schema<JobsAsTexts> {
  static constexpr Field<JobsAsTexts> fields[] = {field<&JobsAsTexts::Jobs>("jobs")};
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelk;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const api::ResponseBody body(text);
  // The smallest windows, their length moving with the body's so that their ends move too.
  const Read windowed = readRuns(body, 64 + size % 97);
  const Read whole = readRuns(body, api::json::Reader::kWindowBytes);
  fuzz::Require(windowed.complete == whole.complete,
                "a body reads through small windows exactly when it reads through one");
  // A failed read stops where it meets the fault, which windows may meet sooner or later.
  if (whole.complete) fuzz::Require(windowed.runs == whole.runs, "windows read the same runs");

  if (whole.complete) {
    const JobsRead asTexts = readJobsAsTexts(body);
    fuzz::Require(asTexts.complete, "a body whose runs read has jobs that read");
    fuzz::Require(asTexts.runs.size() == whole.runs.size(), "as many runs as texts");
    for (std::size_t i = 0; i < whole.runs.size(); ++i) {
      fuzz::Require(sameJobs(whole.runs[i].Jobs, asTexts.runs[i].Jobs),
                    "placed jobs read as jobs of texts do");
    }
  }

  auto full = api::decode<Runs>(text);
  const auto withoutJobs = api::decode<api::RunsWithoutJobs>(text);
  fuzz::Require(full.has_value() == withoutJobs.has_value(),
                "runs read without jobs exactly when they read with them");
  if (!full) {
    fuzz::Require(full.error().Text() == withoutJobs.error().Text(),
                  "runs without jobs are refused in the same words");
    return 0;
  }
  for (const domain::PipelineRun& run : *full) {
    const domain::JobList copy = run.Jobs;
    domain::JobList rebuilt;
    for (const domain::Job& job : run.Jobs) rebuilt.push_back(job);
    fuzz::Require(copy == run.Jobs && run.Jobs.Owned() == run.Jobs && rebuilt == run.Jobs,
                  "copies of a list hold its jobs");
  }
  for (domain::PipelineRun& run : *full) run.Jobs.clear();
  fuzz::Require(*full == withoutJobs->Runs, "runs without jobs are the runs, jobs left out");
  return 0;
}
