// Reading JSON into records member by member, in one forward walk over the parser's index
// of the body. Each record lists its members in a small table (`Schema`); the walk
// dispatches every member on its key. The rules of the wire apply everywhere: an exact key
// wins over one that differs only in ASCII letter case, absent or null leaves the zero
// value, unknown members are ignored (but still checked, so a body is accepted exactly when
// it is valid JSON), and a value of the wrong type fails the whole read with the path of
// the member that held it. Texts of runs point into the body instead of being copied.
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
#include "domain/text.hpp"

namespace zelk::api::json {

using Value = simdjson::ondemand::value;

// Why reading failed and where. `path` (such as "data[3].durationMs") grows at its front
// while the failure travels up towards the document root. `error` is set when the body
// itself is not valid JSON, which the caller then reports in the parser's words.
struct Failure {
  std::string path;
  std::string reason;
  simdjson::error_code error = simdjson::SUCCESS;

  void PrependMember(std::string_view key);
  void PrependIndex(std::size_t index);
  // "path: reason", or the reason alone at the root.
  std::string Text() const;
};

using Status = std::expected<void, Failure>;

template <class Record>
struct Field {
  std::string_view name;
  Status (*read)(Value& value, Record& record);
};

// The member table of a record: each record type specialises it with
// `static constexpr Field<Record> fields[]`.
template <class Record>
struct Schema;

// Readers of one value into a field of each wire type. Null members and list items never
// reach them (they keep their zero value); only a null document root does, and fails.
Status readValue(Value& value, std::string& out);
Status readValue(Value& value, std::optional<std::string>& out);
// Borrows the text from the body unless it had escapes or control characters to change.
Status readValue(Value& value, domain::Text& out);
Status readValue(Value& value, std::int64_t& out);
Status readValue(Value& value, double& out);
template <class T>
Status readValue(Value& value, std::vector<T>& out);
template <class Record>
Status readValue(Value& value, Record& out);

// Walks a value nothing reads to its end, checking it as strictly as one that is read.
Status skipValue(Value& value);

// "expected <expected>, got <the JSON type of value>".
Failure typeMismatch(std::string_view expected, simdjson::ondemand::json_type type);
// The body is not valid JSON; `error` says how.
Failure invalid(simdjson::error_code error);
// The JSON type of `value`, or the failure when its first character starts none.
std::expected<simdjson::ondemand::json_type, Failure> typeOf(Value& value);
// The key of `member`, unescaped; a view of the body itself when it has no escapes.
std::expected<std::string_view, Failure> keyOf(simdjson::ondemand::field& member);

template <class Member>
struct MemberPointer;
template <class Record, class T>
struct MemberPointer<T Record::*> {
  using RecordType = Record;
};
template <auto Member>
using RecordOf = typename MemberPointer<decltype(Member)>::RecordType;

template <auto Member>
Status readMember(Value& value, RecordOf<Member>& record) {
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
Status readValue(Value& value, Record& out) {
  constexpr std::span<const Field<Record>> fields = Schema<Record>::fields;
  static_assert(fields.size() <= 64, "exact matches are tracked in one 64-bit mask");

  const auto type = typeOf(value);
  if (!type) return std::unexpected(type.error());
  if (*type != simdjson::ondemand::json_type::object)
    return std::unexpected(typeMismatch("an object", *type));
  simdjson::ondemand::object object;
  if (auto error = value.get_object().get(object)) return std::unexpected(invalid(error));

  std::uint64_t filledByExactKey = 0;
  std::size_t hint = 0;
  for (auto next : object) {
    simdjson::ondemand::field member;
    if (auto error = std::move(next).get(member)) return std::unexpected(invalid(error));
    const auto key = keyOf(member);
    if (!key) return std::unexpected(key.error());
    const std::optional<Match> match = findField(fields, *key, hint);
    bool used = match.has_value();
    if (used) {
      const std::uint64_t bit = std::uint64_t{1} << match->index;
      if (match->exact) {
        filledByExactKey |= bit;
      } else if ((filledByExactKey & bit) != 0) {
        used = false;
      }
    }
    if (!used) {
      if (Status status = skipValue(member.value()); !status) return status;
      continue;
    }
    hint = match->index + 1;
    bool isNull = false;
    if (auto error = member.value().is_null().get(isNull)) return std::unexpected(invalid(error));
    if (isNull) continue;
    if (Status status = fields[match->index].read(member.value(), out); !status) {
      status.error().PrependMember(*key);
      return status;
    }
  }
  return {};
}

template <class T>
Status readValue(Value& value, std::vector<T>& out) {
  const auto type = typeOf(value);
  if (!type) return std::unexpected(type.error());
  if (*type != simdjson::ondemand::json_type::array)
    return std::unexpected(typeMismatch("an array", *type));
  simdjson::ondemand::array array;
  if (auto error = value.get_array().get(array)) return std::unexpected(invalid(error));
  // Counting first walks the array's index once more, but sizes the list once: growing a
  // list of 100,000 runs would touch twice its memory.
  std::size_t count = 0;
  if (auto error = array.count_elements().get(count)) return std::unexpected(invalid(error));

  out.clear();
  out.reserve(count);
  std::size_t index = 0;
  for (auto next : array) {
    Value item;
    if (auto error = std::move(next).get(item)) return std::unexpected(invalid(error));
    T& slot = out.emplace_back();
    bool isNull = false;
    if (auto error = item.is_null().get(isNull)) return std::unexpected(invalid(error));
    if (!isNull) {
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
