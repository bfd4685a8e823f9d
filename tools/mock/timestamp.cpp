#include "timestamp.hpp"

#include <chrono>
#include <limits>

namespace zelk::mock {

namespace {

// Civil date of a day count since 1970-01-01 (proleptic Gregorian), without the
// formatting machinery of the standard library, which is slow for millions of stamps.
struct CivilDate {
  std::int64_t Year;
  unsigned Month;
  unsigned Day;
};

CivilDate civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
  return {year, month, day};
}

// Writes `width` digits of `value` at `out`, most significant first.
void putDigits(char* out, std::int64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && a < 0); }

}  // namespace

Millis ToMillis(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

void AppendTimestamp(std::string& out, Millis t) {
  const std::int64_t days = floorDiv(t, Day);
  const Millis inDay = t - days * Day;
  // Run lists stamp many times of the same few days; the date part is worked out once per
  // day and thread.
  thread_local std::int64_t cachedDays = std::numeric_limits<std::int64_t>::min();
  thread_local char stamp[] = "0000-00-00T00:00:00.000Z";
  if (days != cachedDays) {
    const CivilDate date = civilFromDays(days);
    putDigits(stamp, date.Year, 4);
    putDigits(stamp + 5, date.Month, 2);
    putDigits(stamp + 8, date.Day, 2);
    cachedDays = days;
  }
  putDigits(stamp + 11, inDay / Hour, 2);
  putDigits(stamp + 14, inDay / Minute % 60, 2);
  putDigits(stamp + 17, inDay / Second % 60, 2);
  putDigits(stamp + 20, inDay % Second, 3);
  out.append(stamp, sizeof stamp - 1);
}

std::string FormatTimestamp(Millis t) {
  std::string out;
  out.reserve(24);
  AppendTimestamp(out, t);
  return out;
}

}  // namespace zelk::mock
