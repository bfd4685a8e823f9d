// Reading parsed JSON into records member by member. Each record lists its members in a
// small table (`Schema`); one walk over an object dispatches every member on its key, so a
// parsed body is read in one linear walk. The rules of the wire apply everywhere: an exact
// key wins over one that differs only in ASCII letter case, absent or null leaves the zero
// value, unknown members are ignored, and a value of the wrong type fails the whole read
// with the path of the member that held it.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.hpp"

namespace zelk::api::json {

// Why reading failed and where. `path` (such as "data[3].durationMs") grows at its front
// while the failure travels up towards the document root.
struct Failure {
  std::string path;
  std::string reason;

  void PrependMember(std::string_view key);
  void PrependIndex(std::size_t index);
  // "path: reason", or the reason alone at the root.
  std::string Text() const;
};

using Status = std::expected<void, Failure>;

template <class Record>
struct Field {
  std::string_view name;
  Status (*read)(simdjson::dom::element value, Record& record);
};

// The member table of a record: each record type specialises it with
// `static constexpr Field<Record> fields[]`.
template <class Record>
struct Schema;

// Readers of one value into a field of each wire type. Null members and list items never
// reach them (they keep their zero value); only a null document root does, and fails.
Status readValue(simdjson::dom::element value, std::string& out);
Status readValue(simdjson::dom::element value, std::optional<std::string>& out);
Status readValue(simdjson::dom::element value, std::int64_t& out);
Status readValue(simdjson::dom::element value, double& out);
template <class T>
Status readValue(simdjson::dom::element value, std::vector<T>& out);
template <class Record>
Status readValue(simdjson::dom::element value, Record& out);

// "expected <expected>, got <the JSON type of value>".
Failure typeMismatch(std::string_view expected, simdjson::dom::element value);

template <class Member>
struct MemberPointer;
template <class Record, class T>
struct MemberPointer<T Record::*> {
  using RecordType = Record;
};
template <auto Member>
using RecordOf = typename MemberPointer<decltype(Member)>::RecordType;

template <auto Member>
Status readMember(simdjson::dom::element value, RecordOf<Member>& record) {
  return readValue(value, record.*Member);
}

// The table entry that fills `Member` from the JSON member called `name`.
template <auto Member>
constexpr Field<RecordOf<Member>> field(std::string_view name) {
  return {name, &readMember<Member>};
}

struct Match {
  std::size_t index;
  bool exact;
};

// The field for `key`. Services send members in a stable order, so the exact search starts
// at `hint` (just after the previous match) and usually succeeds at once; only on a miss is
// each name compared ignoring case.
template <class Record>
std::optional<Match> findField(std::span<const Field<Record>> fields, std::string_view key,
                               std::size_t hint) {
  std::size_t index = hint < fields.size() ? hint : 0;
  for (std::size_t step = 0; step < fields.size(); ++step) {
    if (fields[index].name == key) return Match{index, true};
    if (++index == fields.size()) index = 0;
  }
  for (index = 0; index < fields.size(); ++index) {
    if (EqualIgnoringAsciiCase(fields[index].name, key)) return Match{index, false};
  }
  return std::nullopt;
}

template <class Record>
Status readValue(simdjson::dom::element value, Record& out) {
  constexpr std::span<const Field<Record>> fields = Schema<Record>::fields;
  static_assert(fields.size() <= 64, "exact matches are tracked in one 64-bit mask");

  simdjson::dom::object object;
  if (value.get(object) != simdjson::SUCCESS)
    return std::unexpected(typeMismatch("an object", value));

  std::uint64_t filledByExactKey = 0;
  std::size_t hint = 0;
  for (const simdjson::dom::key_value_pair member : object) {
    const std::optional<Match> match = findField(fields, member.key, hint);
    if (!match) continue;
    const std::uint64_t bit = std::uint64_t{1} << match->index;
    if (match->exact) {
      filledByExactKey |= bit;
    } else if ((filledByExactKey & bit) != 0) {
      continue;
    }
    hint = match->index + 1;
    if (member.value.is_null()) continue;
    if (Status status = fields[match->index].read(member.value, out); !status) {
      status.error().PrependMember(member.key);
      return status;
    }
  }
  return {};
}

template <class T>
Status readValue(simdjson::dom::element value, std::vector<T>& out) {
  simdjson::dom::array array;
  if (value.get(array) != simdjson::SUCCESS)
    return std::unexpected(typeMismatch("an array", value));

  out.clear();
  out.reserve(array.size());
  std::size_t index = 0;
  for (const simdjson::dom::element item : array) {
    T& slot = out.emplace_back();
    if (!item.is_null()) {
      if (Status status = readValue(item, slot); !status) {
        status.error().PrependIndex(index);
        return status;
      }
    }
    ++index;
  }
  return {};
}

}  // namespace zelk::api::json
