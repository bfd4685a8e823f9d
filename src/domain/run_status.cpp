/*
 * Sorts a status word into its class by scanning kStatusWords, and answers the other questions
 * from that class alone. The overloads that take a word classify it first, so a word in no entry
 * is Other and counts as neither finished nor failed.
 */
#include "domain/run_status.hpp"

namespace zelk::domain {

StatusClass ClassifyStatus(std::string_view status) {
  for (const StatusWord& known : kStatusWords) {
    if (known.Word == status) return known.Class;
  }
  return StatusClass::Other;
}

bool IsTerminal(StatusClass status) {
  return status == StatusClass::Success || status == StatusClass::Failure ||
         status == StatusClass::Cancelled;
}

bool IsTerminal(std::string_view status) { return IsTerminal(ClassifyStatus(status)); }

bool EndedBadly(std::string_view status) {
  const StatusClass kind = ClassifyStatus(status);
  return kind == StatusClass::Failure || kind == StatusClass::Cancelled;
}

bool IsFailure(std::string_view status) { return ClassifyStatus(status) == StatusClass::Failure; }

bool CountsInRate(StatusClass status, RateBase base) {
  switch (base) {
    case RateBase::Decided:
      return status == StatusClass::Success || status == StatusClass::Failure;
    case RateBase::Finished:
      return IsTerminal(status);
  }
  // Reached only by a value outside the two enumerators, which counts no run.
  return false;
}

}  // namespace zelk::domain
