// The service's records written back as JSON under the service's own member names, every
// field present: what the service sent, after this program's decoding. One encoder for the
// whole program, so the local service and the --json output of the commands cannot drift.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"
#include "wire/json_writer.hpp"

namespace zelk::wire {

// A run's members in the service's order, from any record with a run's field names. Each
// holder of runs keeps their times its own way (a decoded run as the texts received, the
// local service as instants), so `time(json, name, value)` writes each time member.
template <class Run, class WriteTime>
void WriteRun(JsonWriter& json, const Run& run, WriteTime time) {
  json.BeginObject()
      .Member("id", run.ID)
      .Member("internalId", run.InternalID)
      .Member("provider", run.Provider)
      .Member("repository", run.Repository)
      .Member("pipeline", run.Pipeline)
      .Member("branch", run.Branch)
      .Member("commit", run.Commit)
      .Member("commitSha", run.CommitSha);
  time(json, "commitTimestamp", run.CommitTimestamp);
  json.Member("status", run.Status).Member("trigger", run.Trigger);
  time(json, "startedAt", run.StartedAt);
  time(json, "updatedAt", run.UpdatedAt);
  json.Member("url", run.URL).Member("durationMs", run.DurationMs);
  json.Key("jobs").BeginArray();
  for (const auto& job : run.Jobs) {
    json.BeginObject().Member("name", job.Name).Member("status", job.Status);
    time(json, "startedAt", job.StartedAt);
    time(json, "updatedAt", job.UpdatedAt);
    json.EndObject();
  }
  json.EndArray().EndObject();
}

// A run's times are the texts received; a time the service left out is null.
void Write(JsonWriter& json, const domain::PipelineRun& run);
void Write(JsonWriter& json, const domain::Connection& connection);
void Write(JsonWriter& json, const domain::Repository& repository);
void Write(JsonWriter& json, const domain::DORAMetrics& dora);
void Write(JsonWriter& json, const domain::CostMetrics& costs);
void Write(JsonWriter& json, const domain::PerformanceMetrics& performance);

template <class Record>
void Write(JsonWriter& json, const std::vector<Record>& records) {
  json.BeginArray();
  for (const Record& record : records) Write(json, record);
  json.EndArray();
}

// How deep the members of the records of `Data` sit: in the document's own object, or in
// the objects of a list.
template <class Data>
inline constexpr std::size_t kRecordDepth = 1;
template <class Record>
inline constexpr std::size_t kRecordDepth<std::vector<Record>> = 2;

// One record or list as a whole JSON document. With `members`, each record holds only the
// members they name, in their order (a name that no member has is left out); without, all.
template <class Data>
std::string ToJson(const Data& data, JsonLayout layout,
                   const std::vector<std::string>& members = {}) {
  JsonWriter json(1024, layout);
  if (!members.empty()) json.SelectMembers(members, kRecordDepth<Data>);
  Write(json, data);
  return json.Take();
}

// The members a Record is written with, in their order: the names a selection can use.
template <class Record>
std::vector<std::string> MemberNames() {
  JsonWriter json;
  json.SelectMembers({}, kRecordDepth<Record>);
  Write(json, Record{});
  return json.MembersOfFirstRecord();
}

// The same document handed to `sink` in pieces as it is written.
template <class Data>
void WriteJson(const Data& data, JsonLayout layout, JsonWriter::Sink sink,
               const std::vector<std::string>& members = {}) {
  JsonWriter json(std::move(sink), layout);
  if (!members.empty()) json.SelectMembers(members, kRecordDepth<Data>);
  Write(json, data);
  json.Finish();
}

}  // namespace zelk::wire
