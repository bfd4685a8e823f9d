// The service's records written back as JSON under the service's own member names, every
// field present: what the service sent, after this program's decoding. One encoder for the
// whole program, so the local service and the --json output of the commands cannot drift.
#pragma once

#include <string>
#include <vector>

#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"
#include "wire/json_writer.hpp"

namespace zelk::wire {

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

// One record or list as a whole JSON document.
template <class Data>
std::string ToJson(const Data& data, JsonLayout layout) {
  JsonWriter json(1024, layout);
  Write(json, data);
  return json.Take();
}

}  // namespace zelk::wire
