#include "api/parser_pool.hpp"

#include <mutex>
#include <vector>

namespace zelk::api::json {
namespace {

// Parsers that no reader holds: as many as readers ever ran at once, a handful.
struct Pool {
  std::mutex mutex;
  std::vector<std::unique_ptr<Parsers>> idle;
};

Pool& pool() {
  // Never destroyed: a worker thread may still give parsers back while the program exits.
  static Pool* const instance = new Pool;
  return *instance;
}

}  // namespace

void ReturnParsers::operator()(Parsers* parsers) const noexcept {
  std::unique_ptr<Parsers> returned(parsers);
  // An index is kept up to this: a dashboard refreshing 10,000 runs (10 MB) keeps its 40 MB.
  // An index for a larger body holds more memory than the records read from it.
  constexpr std::size_t kKeptBodyBytes = std::size_t{32} << 20;
  if (returned->index != nullptr && returned->index->capacity() > kKeptBodyBytes) {
    returned->index.reset();
  }
  const std::lock_guard lock(pool().mutex);
  pool().idle.push_back(std::move(returned));
}

LentParsers LendParsers() {
  {
    const std::lock_guard lock(pool().mutex);
    if (!pool().idle.empty()) {
      LentParsers parsers(pool().idle.back().release());
      pool().idle.pop_back();
      return parsers;
    }
  }
  return LentParsers(new Parsers);
}

}  // namespace zelk::api::json
