// The simdjson parsers a JSON reader works with, lent to one reader at a time from a pool that
// every thread shares, and given back when the reader ends. Not one set per thread in
// thread-local storage: MinGW's runtime runs the destructors of thread-local objects at a
// thread's end after it has freed memory they need, and decoding threads crashed there under
// Windows.
#pragma once

#include <simdjson.h>

#include <memory>

namespace zelk::api::json {

struct Parsers {
  // Finds the tokens of a window of a body. Its index keeps the size of the largest window it
  // has held, so that the next window refills it without a page fault.
  std::unique_ptr<simdjson::internal::dom_parser_implementation> index;
  // Reads the numbers that the reader does not read itself.
  simdjson::dom::parser numbers;
};

struct ReturnParsers {
  void operator()(Parsers* parsers) const noexcept;
};
using LentParsers = std::unique_ptr<Parsers, ReturnParsers>;

// The parsers given back last (their memory is the warmest), or new ones with no index yet.
LentParsers LendParsers();

}  // namespace zelk::api::json
