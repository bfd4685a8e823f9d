/*
 * Turns the insights into one JSON object by streaming each entry straight into the writer, with
 * nothing gathered first. Every list takes the same path: a shared helper opens the array and each
 * entry's object, a lambda per list adds its own figures, and the helper closes both.
 */
#include "wire/insights_json.hpp"

namespace zelk::wire {

namespace {

// Leaves the object open so that the caller can append more members; whoever calls this must end
// it.
JsonWriter& pipelineMembers(JsonWriter& json, const auto& entry) {
  return json.BeginObject()
      .Member("repository", entry.Repository)
      .Member("pipeline", entry.Pipeline);
}

// `writeEntry` must hand back the writer with the entry's object still open, since the EndObject
// here closes it. An empty vector still writes its key, with [] as the value.
template <class Entry, class WriteEntry>
void list(JsonWriter& json, std::string_view name, const std::vector<Entry>& entries,
          WriteEntry writeEntry) {
  json.Key(name).BeginArray();
  for (const Entry& entry : entries) writeEntry(pipelineMembers(json, entry), entry).EndObject();
  json.EndArray();
}

}  // namespace

// Members appear in the order of these calls. When this object is the whole document, an entry's
// members sit three containers deep, the depth SelectMembers would need.
void Write(JsonWriter& json, const domain::Insights& insights) {
  json.BeginObject();
  list(json, "flaky", insights.Flaky,
       [](JsonWriter& out, const domain::FlakyPipeline& entry) -> JsonWriter& {
         return out.Member("commits", entry.Commits)
             .Member("runs", entry.Runs)
             .Member("lastSeen", entry.LastSeen);
       });
  list(json, "failingJobs", insights.FailingJobs,
       [](JsonWriter& out, const domain::FailingJob& entry) -> JsonWriter& {
         return out.Member("job", entry.Job)
             .Member("failedRuns", entry.FailedRuns)
             .Member("share", entry.Share);
       });
  list(json, "slowestJobs", insights.SlowestJobs,
       [](JsonWriter& out, const domain::SlowJob& entry) -> JsonWriter& {
         return out.Member("job", entry.Job)
             .Member("medianMs", entry.MedianMs)
             .Member("p95Ms", entry.P95Ms)
             .Member("runs", entry.Runs);
       });
  list(json, "slowingDown", insights.SlowingDown,
       [](JsonWriter& out, const domain::SlowingPipeline& entry) -> JsonWriter& {
         return out.Member("baselineMedianMs", entry.BaselineMedianMs)
             .Member("recentMedianMs", entry.RecentMedianMs)
             .Member("changePercent", entry.ChangePercent);
       });
  json.EndObject();
}

}  // namespace zelk::wire
