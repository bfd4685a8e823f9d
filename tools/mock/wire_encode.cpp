#include "wire_encode.hpp"

#include "domain/wire_members.hpp"
#include "timestamp.hpp"
#include "wire/json_writer.hpp"
#include "wire/records_json.hpp"

// The dataset's views of runs and jobs carry the records' field names.
template <>
struct zelk::domain::WireMembers<zelk::mock::JobView>
    : zelk::domain::JobWireMembers<zelk::mock::JobView> {};
template <>
struct zelk::domain::WireMembers<zelk::mock::RunView>
    : zelk::domain::RunWireMembers<zelk::mock::RunView> {};

namespace zelk::mock {

namespace {

using wire::JsonWriter;
using wire::Write;

// Times not reached yet (a job still pending) are sent as null, as the service does.
void timestampMember(JsonWriter& json, std::string_view name, Millis time) {
  json.Key(name);
  if (time == NotYet) {
    json.Null();
  } else {
    // Reused, so that a large run list costs no allocation per time written.
    thread_local std::string text;
    text.clear();
    AppendTimestamp(text, time);
    json.String(text);
  }
}

// The dataset's own view of a run, whose times are instants rather than texts.
void Write(JsonWriter& json, const RunView& run) { wire::WriteMembers(json, run, timestampMember); }

template <class T>
std::string envelope(const T& data, std::size_t expectedSize) {
  JsonWriter json(expectedSize);
  json.BeginObject().Key("data");
  Write(json, data);
  json.EndObject();
  return json.Take();
}

}  // namespace

std::string EncodeRuns(const Dataset& dataset, Millis now, std::int64_t periodDays,
                       EndedRuns& ended) {
  // About a kilobyte per run with its jobs; reserving avoids regrowing large bodies.
  JsonWriter json(64 + dataset.RunCountAt(now) * 1000);
  json.BeginObject().Key("data").BeginArray();
  const RunRecall recall{
      .EndedAt = [&](std::size_t index) { return ended.EndedAt(index, now); },
      .Recall = [&](std::size_t index) { json.Raw(ended.Text(index)); },
  };
  dataset.ForEachRun(
      now, periodDays,
      [&](const RunView& run) {
        JsonWriter one(1200);
        Write(one, run);
        const std::string text = one.Take();
        json.Raw(text);
        if (run.Ended) ended.Remember(run.Index, run.UpdatedAt, text);
      },
      &recall);
  json.EndArray().EndObject();
  return json.Take();
}

std::string EncodeData(const RunView& run) { return envelope(run, 1200); }
std::string EncodeData(const std::vector<domain::Connection>& connections) {
  return envelope(connections, 1024);
}
std::string EncodeData(const std::vector<domain::Repository>& repositories) {
  return envelope(repositories, 1024);
}
std::string EncodeData(const domain::DORAMetrics& dora) { return envelope(dora, 512); }
std::string EncodeData(const domain::CostMetrics& costs) { return envelope(costs, 8192); }
std::string EncodeData(const domain::PerformanceMetrics& performance) {
  return envelope(performance, 32768);
}

std::string EncodeError(std::string_view code, std::string_view message) {
  JsonWriter json(128);
  json.BeginObject().Key("error").BeginObject();
  json.Member("code", code).Member("message", message).EndObject().EndObject();
  return json.Take();
}

}  // namespace zelk::mock
