#include "api/json/parser_pool.hpp"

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
  // An index sized for a window is kept for the next body. One grown far past a window, for a
  // string of megabytes, is not: it would hold that memory for the life of the program.
  constexpr std::size_t kKeptWindowBytes = std::size_t{1} << 20;
  if (returned->index != nullptr && returned->index->capacity() > kKeptWindowBytes) {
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
