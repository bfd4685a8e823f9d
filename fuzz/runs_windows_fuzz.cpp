// Runs read through small windows of the body read exactly as they do through one window
// over all of it, wherever the windows end; and the runs that a view without jobs reads are
// those of a full read with their jobs left out, refused in the same words.
#include <cstddef>
#include <cstdint>
#include <string_view>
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

}  // namespace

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

  auto full = api::decode<Runs>(text);
  const auto withoutJobs = api::decode<api::RunsWithoutJobs>(text);
  fuzz::Require(full.has_value() == withoutJobs.has_value(),
                "runs read without jobs exactly when they read with them");
  if (!full) {
    fuzz::Require(full.error().Text() == withoutJobs.error().Text(),
                  "runs without jobs are refused in the same words");
    return 0;
  }
  for (domain::PipelineRun& run : *full) run.Jobs.clear();
  fuzz::Require(*full == withoutJobs->Runs, "runs without jobs are the runs, jobs left out");
  return 0;
}
