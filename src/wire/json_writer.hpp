// A JSON text written front to back, commas placed as values follow each other: into one
// string, or in pieces to a sink as it grows, so that a document of a hundred thousand runs
// never has to be held whole. Linear in the size of the output and without a tree in memory.
// Compact by default; indented for a reader at a terminal.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::wire {

enum class JsonLayout { Compact, Indented };

class JsonWriter {
 public:
  // Takes the document a piece at a time, in order.
  using Sink = std::function<void(std::string_view piece)>;

  // The document is kept whole, for Take.
  explicit JsonWriter(std::size_t expectedSize = 256, JsonLayout layout = JsonLayout::Compact);
  // The document goes to `sink` in pieces of some tens of kilobytes as it is written; Finish
  // hands over the last one.
  JsonWriter(Sink sink, JsonLayout layout);

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The name of the next member of the open object: a plain word that needs no escaping.
  JsonWriter& Key(std::string_view name);

  JsonWriter& String(std::string_view text);
  JsonWriter& Int(std::int64_t value);
  // Not-a-number and infinities have no JSON form and are written as 0.
  JsonWriter& Number(double value);
  JsonWriter& Null();
  // A whole JSON value written elsewhere, placed as the next value.
  JsonWriter& Raw(std::string_view json);

  // Member shorthands: key and value.
  JsonWriter& Member(std::string_view name, std::string_view text);
  JsonWriter& Member(std::string_view name, const char* text);
  JsonWriter& Member(std::string_view name, const std::string& text);
  template <std::integral Integer>
  JsonWriter& Member(std::string_view name, Integer value) {
    return Key(name).Int(static_cast<std::int64_t>(value));
  }
  JsonWriter& Member(std::string_view name, double value);
  // An absent text is written as null.
  JsonWriter& Member(std::string_view name, const std::optional<std::string>& text);
  JsonWriter& Member(std::string_view name, const std::vector<std::string>& texts);

  // From now on the objects whose members sit `depth` containers deep (1: the document's
  // own object; 2: the objects of a top-level list) keep only the members named in `names`,
  // in that order rather than the order written; the others are dropped, and a name no
  // member has is left out. The names of the first such object's members, all of them, are
  // kept for MembersOfFirstRecord.
  void SelectMembers(std::vector<std::string> names, std::size_t depth);
  const std::vector<std::string>& MembersOfFirstRecord() const { return firstRecordMembers_; }

  std::string Take() { return std::move(out_); }
  void Finish();

 private:
  void beforeValue();
  void closeContainer(char bracket);
  void newLine(std::size_t depth);
  void writeKey(std::string_view name);
  bool atSelectedDepth() const;
  void endCapture();
  void writeSelectedMembers();

  std::string out_;
  Sink sink_;
  JsonLayout layout_;
  // Per open container: whether a value has been written in it yet (a byte each, which is
  // much faster to flip than the bits of a vector<bool>).
  std::vector<char> hasValue_;
  bool afterKey_ = false;

  // Member selection: each member of a selected object is written into its own slot (the
  // last slot takes the dropped ones), then the slots are joined in the order asked for when
  // the object ends. `held_` keeps the document meanwhile; buffers are swapped, never copied.
  std::vector<std::string> selected_;
  std::size_t selectedDepth_ = 0;
  std::vector<std::string> slots_;
  std::vector<char> filled_;
  std::string held_;
  std::size_t capturing_ = 0;
  bool inCapture_ = false;
  bool firstRecordDone_ = false;
  std::vector<std::string> firstRecordMembers_;
};

}  // namespace zelk::wire
