// Reading JSON into records member by member, in one forward walk over the body's tokens.
// Each record lists its members in a small table (`Schema`); the walk dispatches every
// member on its key. The rules of the wire apply everywhere: an exact key wins over one that
// differs only in ASCII letter case, absent or null leaves the zero value, unknown members
// are ignored (but still checked, so a body is accepted exactly when it is valid JSON), and
// a value of the wrong type fails the whole read with the path of the member that held it.
// Texts of runs point into the body instead of being copied. Readers return false when the
// read failed; the reader holds the failure.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/json/json_reader.hpp"
#include "core/text.hpp"
#include "domain/job_list.hpp"
#include "domain/record_arena.hpp"
#include "domain/text.hpp"

namespace zelk::api::json {

// The first eight bytes of `name` (the rest zero when it is shorter) as one little-endian
// word, so that a key is compared with a name a word at a time.
constexpr std::uint64_t nameHead(std::string_view name) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < name.size() && i < 8; ++i) {
    head |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  }
  return head;
}

template <class Record>
struct Field {
  std::string_view name;
  bool (*read)(Reader& reader, Record& record);
  std::uint64_t head = nameHead(name);
};

// The member table of a record: each record type specialises it with
// `static constexpr Field<Record> fields[]`.
template <class Record>
struct Schema;

// Readers of the value at the cursor into a field of each wire type. Null members and list
// items never reach them (they keep their zero value); only a null document root does, and
// fails.
bool readValue(Reader& reader, std::string& out);
bool readValue(Reader& reader, std::optional<std::string>& out);
// Borrows the text from the body unless it had escapes or control characters to change.
bool readValue(Reader& reader, domain::Text& out);
bool readValue(Reader& reader, std::int64_t& out);
bool readValue(Reader& reader, double& out);
// Places the text in the reader's list arena: where it lies in the body, unless it had
// escapes or control characters to change.
bool readValue(Reader& reader, domain::PlacedText& out);
// The jobs in the reader's list arena.
bool readValue(Reader& reader, domain::JobList& out);
template <class T, class Allocator>
bool readValue(Reader& reader, std::vector<T, Allocator>& out);
template <class Record>
bool readValue(Reader& reader, Record& out);

template <class Member>
struct MemberPointer;
template <class Record, class T>
struct MemberPointer<T Record::*> {
  using RecordType = Record;
};
template <auto Member>
using RecordOf = typename MemberPointer<decltype(Member)>::RecordType;

template <auto Member>
bool readMember(Reader& reader, RecordOf<Member>& record) {
  return readValue(reader, record.*Member);
}

// The table entry that fills `Member` from the JSON member called `name`.
template <auto Member>
constexpr Field<RecordOf<Member>> field(std::string_view name) {
  return {name, &readMember<Member>};
}

// The head of `key` as nameHead gives it. `key` lies in the body or in the buffer its escapes
// were resolved into, both with room behind it, so its first eight bytes are read as one
// word whatever its length and the bytes past it masked off.
inline std::uint64_t keyHead(std::string_view key) {
  std::uint64_t word;
  std::memcpy(&word, key.data(), sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
  return key.size() >= 8 ? word : word & ((std::uint64_t{1} << (8 * key.size())) - 1);
}

// Whether `key`, whose head is `head`, is the name of `field`: compared here rather than by a
// call to memcmp, since names are a few bytes long and most fit the head.
template <class Record>
bool named(const Field<Record>& field, std::string_view key, std::uint64_t head) {
  if (field.name.size() != key.size() || field.head != head) return false;
  for (std::size_t i = 8; i < key.size(); ++i) {
    if (field.name[i] != key[i]) return false;
  }
  return true;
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
  const std::uint64_t head = keyHead(key);
  std::size_t index = hint < fields.size() ? hint : 0;
  for (std::size_t step = 0; step < fields.size(); ++step) {
    if (named(fields[index], key, head)) return Match{index, true};
    if (++index == fields.size()) index = 0;
  }
  for (index = 0; index < fields.size(); ++index) {
    if (EqualIgnoringAsciiCase(fields[index].name, key)) return Match{index, false};
  }
  return std::nullopt;
}

// Reads the object at the cursor into `out` by the member table `Fields`.
template <class Record, const auto& Fields>
bool readFields(Reader& reader, Record& out) {
  constexpr std::span<const Field<Record>> fields = Fields;
  static_assert(fields.size() <= 64, "exact matches are tracked in one 64-bit mask");

  if (reader.Peek() != '{') return reader.Mismatch("an object");
  reader.Advance();
  if (reader.Peek() == '}') {
    reader.Advance();
    return true;
  }
  if (!reader.Descend()) return false;
  std::uint64_t filledByExactKey = 0;
  std::size_t hint = 0;
  std::string escapedKey;
  for (;;) {
    std::string_view key;
    if (!reader.ReadKey(key)) return false;
    // No member name has an escape, so a key that matches as written has none to resolve.
    std::optional<Match> match = findField(fields, key, hint);
    if (!match) {
      const char* const written = key.data();
      if (!reader.ResolveEscapes(key, escapedKey)) return false;
      if (key.data() != written) match = findField(fields, key, hint);
    }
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
      if (!reader.Skip()) return false;
    } else if (hint = match->index + 1; reader.Peek() == 'n') {
      if (!reader.ReadNull()) return false;
    } else if (!fields[match->index].read(reader, out)) {
      reader.failure().PrependMember(key);
      return false;
    }
    const char next = reader.Peek();
    reader.Advance();
    if (next == '}') break;
    if (next != ',') return reader.Invalid(simdjson::TAPE_ERROR);
  }
  reader.Ascend();
  return true;
}

template <class Record>
bool readValue(Reader& reader, Record& out) {
  return readFields<Record, Schema<Record>::fields>(reader, out);
}

// Walks the array at the cursor: `readItem(index)` reads each item from the cursor. Inlined
// with the item reader, as one loop: a call for each item of each run's jobs shows in the
// decoding time.
template <class ReadItem>
[[gnu::always_inline]] inline bool readItems(Reader& reader, ReadItem readItem) {
  if (reader.Peek() != '[') return reader.Mismatch("an array");
  reader.Advance();
  if (reader.Peek() == ']') {
    reader.Advance();
    return true;
  }
  if (!reader.Descend()) return false;
  for (std::size_t index = 0;; ++index) {
    if (!readItem(index)) return false;
    const char next = reader.Peek();
    reader.Advance();
    if (next == ']') break;
    if (next != ',') return reader.Invalid(simdjson::TAPE_ERROR);
  }
  reader.Ascend();
  return true;
}

// Reads a value of its type; the reader of list items unless a list says otherwise.
struct ValueReader {
  template <class T>
  bool operator()(Reader& reader, T& out) const {
    return readValue(reader, out);
  }
};

// Reads the list item at the cursor, the `index`th, into `slot` with `read`; a null leaves it
// as it is.
template <class T, class Read = ValueReader>
[[gnu::always_inline]] inline bool readItem(Reader& reader, T& slot, std::size_t index,
                                            Read read = {}) {
  if (reader.Peek() == 'n') return reader.ReadNull();
  if (read(reader, slot)) return true;
  reader.failure().PrependIndex(index);
  return false;
}

// Reads and checks the list at the cursor as a list of T would be read, every item into one
// scratch T, and keeps none of them.
template <class T>
bool readAndDropItems(Reader& reader) {
  T scratch;
  return readItems(reader, [&](std::size_t index) { return readItem(reader, scratch, index); });
}

// Makes room in `out` for `count` more items.
template <class List>
void reserveMore(List& out, std::size_t count) {
  out.reserve(out.size() + count);
}

// The first items of a list, read onto the stack before the list is given memory: a list that
// ends within them (a run's jobs) is then sized exactly without being passed over first to
// count its items.
template <class T>
class StagedItems {
 public:
  static constexpr std::size_t kCapacity = 16;

  StagedItems() = default;
  StagedItems(const StagedItems&) = delete;
  StagedItems& operator=(const StagedItems&) = delete;
  ~StagedItems() {
    for (std::size_t i = 0; i < count_; ++i) at(i).~T();
  }

  bool Full() const noexcept { return count_ == kCapacity; }
  std::size_t Size() const noexcept { return count_; }
  // A new item in its zero value.
  T& Add() { return *::new (static_cast<void*>(storage_ + count_++ * sizeof(T))) T(); }
  // Moves the items to the end of `out`, which has room for them.
  template <class List>
  void MoveTo(List& out) {
    for (std::size_t i = 0; i < count_; ++i) out.push_back(std::move(at(i)));
  }

 private:
  T& at(std::size_t i) noexcept {
    return *std::launder(reinterpret_cast<T*>(storage_ + i * sizeof(T)));
  }

  alignas(T) std::byte storage_[kCapacity * sizeof(T)];
  std::size_t count_ = 0;
};

// Reads the list at the cursor into `out` (a std::vector, or what fills a list as one), each
// item with `read`.
template <class List, class Read = ValueReader>
bool readList(Reader& reader, List& out, Read read = {}) {
  using T = typename List::value_type;
  out.clear();
  StagedItems<T> staged;
  bool sized = false;
  // GNU's spelling of the attribute: the standard one would appertain to the lambda's type.
  const bool complete = readItems(
      reader, [&](std::size_t index) __attribute__((always_inline)) {
        if (!sized && staged.Full()) {
          // A long list: room for the items read and those the reader expects after them.
          reserveMore(out, staged.Size() + reader.ItemsToReserve(sizeof(T)));
          staged.MoveTo(out);
          sized = true;
        }
        // An estimate that fell short: the rest are counted, so the list grows only once.
        if (sized && out.size() == out.capacity()) reserveMore(out, reader.CountItems());
        return readItem(reader, sized ? out.emplace_back() : staged.Add(), index, read);
      });
  if (complete && !sized) {
    reserveMore(out, staged.Size());
    staged.MoveTo(out);
  }
  return complete;
}

template <class T, class Allocator>
bool readValue(Reader& reader, std::vector<T, Allocator>& out) {
  return readList(reader, out);
}

}  // namespace zelk::api::json
