// The member tables that the field reader walks: every record the service sends, by the
// names its wire table gives, and the envelope around each successful result.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>

#include "api/decode.hpp"
#include "api/json/json_fields.hpp"
#include "domain/run.hpp"
#include "domain/wire_members.hpp"

namespace zelk::api {

// Every successful body: the result sits in "data"; other members are ignored.
template <class T>
struct Envelope {
  T Data;
};

}  // namespace zelk::api

namespace zelk::api::json {

template <class T>
struct Schema<Envelope<T>> {
  static constexpr Field<Envelope<T>> fields[] = {field<&Envelope<T>::Data>("data")};
};

template <>
struct Schema<APIErrorDetail> {
  static constexpr Field<APIErrorDetail> fields[] = {
      field<&APIErrorDetail::Code>("code"),
      field<&APIErrorDetail::Message>("message"),
  };
};

template <>
struct Schema<APIErrorResponse> {
  static constexpr Field<APIErrorResponse> fields[] = {field<&APIErrorResponse::Error>("error")};
};

// Every record of the service: its member table, read field by field. Each entry fills its
// field with the same reader a table written out by hand would hold.
template <class Record, std::size_t... Index>
constexpr auto fieldsOf(std::index_sequence<Index...>) {
  constexpr const auto& members = domain::WireMembers<Record>::kList;
  return std::array<Field<Record>, sizeof...(Index)>{
      field<std::get<Index>(members).Field>(std::get<Index>(members).Name)...};
}

template <domain::HasWireMembers Record>
struct Schema<Record> {
  static constexpr auto fields = fieldsOf<Record>(
      std::make_index_sequence<std::tuple_size_v<decltype(domain::WireMembers<Record>::kList)>>{});
};

inline bool readAndDropJobs(Reader& reader, domain::PipelineRun&) {
  return readAndDropItems<domain::Job>(reader);
}

// A run's members with its jobs read and checked as any run's, but kept by none. (A function,
// not a lambda called in place: clang 16 does not take the lambda's result as constant.)
constexpr auto runFieldsWithoutJobs() {
  constexpr std::span<const Field<domain::PipelineRun>> all = Schema<domain::PipelineRun>::fields;
  std::array<Field<domain::PipelineRun>, all.size()> fields{};
  for (std::size_t i = 0; i < all.size(); ++i) {
    fields[i] = all[i];
    if (fields[i].name == domain::WireName<&domain::PipelineRun::Jobs>()) {
      fields[i].read = &readAndDropJobs;
    }
  }
  return fields;
}
inline constexpr auto kRunFieldsWithoutJobs = runFieldsWithoutJobs();

inline bool readValue(Reader& reader, RunsWithoutJobs& out) {
  return readList(reader, out.Runs, [](Reader& itemReader, domain::PipelineRun& run) {
    return readFields<domain::PipelineRun, kRunFieldsWithoutJobs>(itemReader, run);
  });
}

}  // namespace zelk::api::json
