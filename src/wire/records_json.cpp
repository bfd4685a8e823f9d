#include "wire/records_json.hpp"

namespace zelk::wire {

namespace {

// Absent times are empty texts once decoded; null says so in the service's own terms.
void timeMember(JsonWriter& json, std::string_view name, std::string_view time) {
  json.Key(name);
  if (time.empty()) {
    json.Null();
  } else {
    json.String(time);
  }
}

// A record's members by its wire table, its times as the texts received.
template <class Record>
void writeDecoded(JsonWriter& json, const Record& record) {
  WriteMembers(json, record, timeMember);
}

}  // namespace

void Write(JsonWriter& json, const domain::PipelineRun& run) { writeDecoded(json, run); }
void Write(JsonWriter& json, const domain::Connection& connection) {
  writeDecoded(json, connection);
}
void Write(JsonWriter& json, const domain::Repository& repository) {
  writeDecoded(json, repository);
}
void Write(JsonWriter& json, const domain::DORAMetrics& dora) { writeDecoded(json, dora); }
void Write(JsonWriter& json, const domain::CostMetrics& costs) { writeDecoded(json, costs); }
void Write(JsonWriter& json, const domain::PerformanceMetrics& performance) {
  writeDecoded(json, performance);
}

}  // namespace zelk::wire
