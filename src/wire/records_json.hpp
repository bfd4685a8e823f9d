// The service's records written back as JSON under the service's own member names, every
// field present: what the service sent, after this program's decoding. One encoder for the
// whole program, so the local service and the --json output of the commands cannot drift.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "domain/costs.hpp"
#include "domain/dora.hpp"
#include "domain/inventory.hpp"
#include "domain/performance.hpp"
#include "domain/run.hpp"
#include "domain/wire_members.hpp"
#include "wire/json_writer.hpp"

namespace zelk::wire {

// Writes `record` as an object of the members its wire table lists, in that order. Each
// holder of records keeps their times its own way (a decoded run as the texts received, the
// local service as instants), so `time(json, name, value)` writes each time member.
template <domain::HasWireMembers Record, class WriteTime>
void WriteMembers(JsonWriter& json, const Record& record, const WriteTime& time);

namespace detail {

// A member that is not a time: a record or a list of records by their own tables, any other
// value as the writer writes its type.
template <class Value, class WriteTime>
void writeValue(JsonWriter& json, std::string_view name, const Value& value,
                const WriteTime& time) {
  if constexpr (domain::HasWireMembers<Value>) {
    json.Key(name);
    WriteMembers(json, value, time);
  } else if constexpr (requires { requires domain::HasWireMembers<typename Value::value_type>; }) {
    json.Key(name).BeginArray();
    for (const auto& item : value) WriteMembers(json, item, time);
    json.EndArray();
  } else {
    json.Member(name, value);
  }
}

template <class Record, class T, bool IsTime, class WriteTime>
void writeMember(JsonWriter& json, const Record& record,
                 const domain::WireMember<Record, T, IsTime>& member, const WriteTime& time) {
  if constexpr (IsTime) {
    time(json, member.Name, record.*member.Field);
  } else {
    writeValue(json, member.Name, record.*member.Field, time);
  }
}

}  // namespace detail

template <domain::HasWireMembers Record, class WriteTime>
void WriteMembers(JsonWriter& json, const Record& record, const WriteTime& time) {
  json.BeginObject();
  std::apply([&](const auto&... member) { (detail::writeMember(json, record, member, time), ...); },
             domain::WireMembers<Record>::kList);
  json.EndObject();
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
