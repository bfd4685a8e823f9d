// One forward walk over a JSON body, token by token, through the parser's index of it (the
// position of every brace, bracket, comma, colon, string and scalar, found with SIMD in one
// pass). The walk asks each token one question, its first byte, and reads scalars where they
// lie, so decoding costs little more than finding the tokens. It checks the grammar itself:
// the index only finds the tokens and checks that the UTF-8 is well formed and every string
// ends. Every check is as strict as the parser's full parse, so a body is read exactly when
// that parse accepts it; where they differ, the caller reports the fault in the full
// parse's words.
//
// The index is built for a window of the body at a time, not for the whole body: four bytes a
// token come to more than half the body's size, fresh memory that costs more to touch than
// the indexing itself, while a window's index is reused for the next window and stays in the
// cache. A window may begin at any token, where no string is open, so the walk moves on by
// indexing anew from the last token of the window, which may be cut off at its end.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/cleaning/sanitize.hpp"
#include "api/json/parser_pool.hpp"
#include "domain/record_arena.hpp"

namespace zelk::api::json {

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

// A JSON number as the parser reads it: an integer in the signed 64-bit range, one above it
// that fits 64 bits unsigned, or any other number as a double.
struct Number {
  enum class Type { signedInteger, unsignedInteger, floating };
  Type type = Type::signedInteger;
  std::int64_t signedValue = 0;
  std::uint64_t unsignedValue = 0;
  double floatingValue = 0;

  double AsDouble() const;
};

// The white space JSON allows between tokens.
inline bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

class Reader {
 public:
  // Bytes of the body indexed at a time: they and their index (about 0.6 of their size) stay
  // within a core's second-level cache.
  static constexpr std::size_t kWindowBytes = std::size_t{256} << 10;

  // Indexes the start of `body`, which must have simdjson::SIMDJSON_PADDING readable bytes
  // behind it and outlive the reader; `windowBytes` (at least 64) is for tests. Fails when
  // the body is empty, or when that start is not UTF-8 or has a string that does not end;
  // such faults further on fail the read where the walk meets them.
  static std::expected<Reader, Failure> Over(const char* body, std::size_t size,
                                             std::size_t readable,
                                             std::size_t windowBytes = kWindowBytes);

  // The first byte of the token at the cursor, which tells its type; 0 past the last token.
  // The cursor moves into the next window here, when it has passed the last token of one.
  [[gnu::always_inline]] char Peek() {
    if (next_ < end_) [[likely]]
      return window_[*next_];
    return peekPastWindow();
  }
  bool AtEnd() {
    if (next_ == end_) peekPastWindow();
    return next_ == end_ && !unindexed_;
  }
  // Moves past the token at the cursor.
  void Advance() noexcept { ++next_; }

  // Counts one more level of nesting, when an object or array proved to hold something
  // (its first member or item is at the cursor); false (with the failure set) when that
  // nests deeper than the full parse allows. Ascend when it ends.
  bool Descend();
  void Ascend() noexcept { --depth_; }

  // Whether no string in the window at the cursor has a backslash or a byte of DEL or above,
  // so none has an escape to resolve or a character to look at for controls: true for nearly
  // every window of a service's answer, which then skips that check string by string.
  bool PlainStrings() const noexcept { return plain_; }
  // How the texts read are cleaned of controls (see CleanControls), or nothing when they are
  // kept exactly as sent; one line by default.
  void CleanTexts(std::optional<TextLayout> layout) noexcept { cleaning_ = layout; }
  const std::optional<TextLayout>& Cleaning() const noexcept { return cleaning_; }
  // The characters between the quotes of the string at the cursor, escapes as written.
  std::string_view RawString() const noexcept {
    // Only blanks follow the closing quote before the next token.
    std::string_view token = span();
    while (token.size() > 2 && IsBlank(token.back())) token.remove_suffix(1);
    return token.size() < 2 ? std::string_view() : token.substr(1, token.size() - 2);
  }
  // Points `text` (a string or key as written) at its unescaped form in `storage` when it has
  // escapes; false on a bad escape.
  bool ResolveEscapes(std::string_view& text, std::string& storage);
  // The key of the member at the cursor, as written, and moves past it and its colon.
  bool ReadKey(std::string_view& raw) {
    if (Peek() != '"') return Invalid(simdjson::TAPE_ERROR);
    raw = RawString();
    Advance();
    if (Peek() != ':') return Invalid(simdjson::TAPE_ERROR);
    Advance();
    return true;
  }
  // Reads the number at the cursor and moves past it.
  bool ReadNumber(Number& out);
  // Moves past a null at the cursor; false when the token is not exactly `null`.
  bool ReadNull();
  // The number of items of the array whose next item is at the cursor, up to its end, found
  // by passing over their tokens without reading or checking them.
  std::size_t CountItems();
  // How many items to make room for in the array whose first item is at the cursor, each
  // `itemBytes` large once read. Exact for a short array; a long one is not passed over twice:
  // the items among its first few thousand tokens, scaled to the bytes left in the body, with
  // a margin. Estimates may claim no more memory, all together, than the body's own size (much
  // else may follow a long array); beyond that the items are counted instead.
  std::size_t ItemsToReserve(std::size_t itemBytes);
  // Moves past the value at the cursor, checking it as strictly as one that is read.
  bool Skip();

  // Where the lists inside records go: an arena that the lists keep alive, which places their
  // texts in this reader's body. A reader starts with an arena of its own.
  void PlaceListsIn(std::shared_ptr<domain::RecordArena> arena) {
    arena->ReadFrom({body_, size_});
    lists_ = std::move(arena);
  }
  const std::shared_ptr<domain::RecordArena>& ListArena() const noexcept { return lists_; }

  // Records `failure` and returns false, so that readers can `return Fail(...)`.
  bool Fail(Failure failure);
  // The body is not valid JSON.
  bool Invalid(simdjson::error_code error);
  // "expected <expected>, got <the JSON type at the cursor>".
  bool Mismatch(std::string_view expected);

  Failure& failure() noexcept { return failure_; }

 private:
  Reader(const char* body, std::size_t size, std::size_t windowBytes, LentParsers parsers) noexcept
      : body_(body),
        size_(size),
        windowBytes_(windowBytes),
        parsers_(std::move(parsers)),
        estimateBudget_(size) {}

  // The bytes of the token at the cursor, up to the next token, blanks included.
  std::string_view span() const noexcept {
    // Every token but the last is followed by another: the first token of the next window,
    // or the body's length, with which the index ends.
    const std::uint32_t start = *next_;
    return {window_ + start, next_[1] - start};
  }
  // Where `token`, an entry of the window's index, lies in the body.
  std::size_t offsetOf(const std::uint32_t* token) const noexcept {
    return static_cast<std::size_t>(window_ - body_) + *token;
  }
  // Indexes the window of the body that begins at `start`, a token's first byte, and puts
  // the cursor on that token; false (with the failure set, and no token left) when that
  // part of the body is not JSON.
  bool loadWindow(std::size_t start);
  // Peek with the cursor past the window's tokens: in the next window, or 0 after the last.
  char peekPastWindow();
  // Where a window that begins at `start` and may take `length` bytes ends.
  std::size_t windowStop(std::size_t start, std::size_t length) const noexcept;
  simdjson::error_code indexRange(std::size_t start, std::size_t stop);
  // `raw` (a string or key as written) with its escapes resolved into `out`; false on a bad
  // escape.
  bool unescape(std::string_view raw, std::string& out);
  bool readAtom(std::string_view word);
  bool skipString();
  bool skipKey();
  bool skipScalar();

  const char* body_;
  std::size_t size_;
  std::size_t windowBytes_;
  const char* window_ = nullptr;  // where the indexed window begins; the index counts from it
  const std::uint32_t* next_ = nullptr;
  // The end of the window's tokens. Before the body's last window it is the window's last
  // token, which may be cut off where the window ends: the next window begins with it.
  const std::uint32_t* end_ = nullptr;
  bool lastWindow_ = true;
  bool unindexed_ = false;  // the window at the cursor could not be indexed: it has no tokens
  bool plain_ = false;      // see PlainStrings
  std::optional<TextLayout> cleaning_ = TextLayout::OneLine;
  LentParsers parsers_;
  std::size_t depth_ = 0;
  std::size_t estimateBudget_ = 0;  // bytes that estimated item counts may still claim
  std::string scratch_;
  std::shared_ptr<domain::RecordArena> lists_;
  Failure failure_;
};

}  // namespace zelk::api::json
