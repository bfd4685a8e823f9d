// The one status vocabulary: the words the service sends for runs and jobs, sorted into the
// classes that every rule (symbols, counts, rates, failures) reasons about.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/text.hpp"

namespace zelk::domain {

// A run or job state exactly as the service sends it; unknown words pass through. A Text, as
// the other fields of a run: it borrows from the response, not a string of its own a run.
using RunStatus = Text;

enum class StatusClass : std::uint8_t { Running, Queued, Success, Failure, Cancelled, Other };

struct StatusWord {
  std::string_view Word;
  StatusClass Class;
};

// Every status word a run or job can carry, in the order a run goes through them: the filters
// warn with it, completion offers it, and ClassifyStatus sorts by it.
inline constexpr std::array<StatusWord, 6> kStatusWords{{
    {"queued", StatusClass::Queued},
    {"pending", StatusClass::Queued},
    {"running", StatusClass::Running},
    {"success", StatusClass::Success},
    {"failure", StatusClass::Failure},
    {"cancelled", StatusClass::Cancelled},
}};

// The words of kStatusWords alone.
inline constexpr std::array<std::string_view, kStatusWords.size()> kRunStatuses = [] {
  std::array<std::string_view, kStatusWords.size()> words{};
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = kStatusWords[i].Word;
  return words;
}();

// Compared exactly, case included, against kStatusWords: "queued" and "pending" are both
// Queued; a word the service may add later is Other.
StatusClass ClassifyStatus(std::string_view status);

// Success, Failure and Cancelled: the run will not change any more.
bool IsTerminal(StatusClass status);
bool IsTerminal(std::string_view status);
// True exactly for "failure": the one status that every failure rule looks for.
bool IsFailure(std::string_view status);
// Failure or Cancelled: a run that ended without passing, which fails a command that waited
// for it.
bool EndedBadly(std::string_view status);

// Which runs a success rate is taken over. The two rates of the program differ on cancelled
// runs, deliberately: the summary line rates the decided runs (a cancelled run neither
// passed nor failed), while the trends rate every finished run, cancelled ones included.
enum class RateBase : std::uint8_t { Decided, Finished };
bool CountsInRate(StatusClass status, RateBase base);

}  // namespace zelk::domain
