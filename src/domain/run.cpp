/*
 * Parses the timestamps of run records and derives a run's key, times, duration and self-contained
 * copy from its fields. ParseTimestamp walks the text from left to right with two bounds-checked
 * helpers and gives ZeroTime at the first thing that does not fit, so callers test for that value
 * instead of handling an error. The time methods parse their text again at each call and cache
 * nothing.
 */
#include "domain/run.hpp"

#include <cctype>
#include <string_view>

namespace zelk::domain {

namespace {

// Reads exactly `width` digits at `pos`; false when any of them is not a digit.
bool readDigits(std::string_view text, std::size_t pos, std::size_t width, int& out) {
  // Checked first, so the loop stays inside the text.
  if (pos + width > text.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

bool expect(std::string_view text, std::size_t pos, char c) {
  return pos < text.size() && text[pos] == c;
}

}  // namespace

TimePoint ParseTimestamp(std::string_view text) {
  using namespace std::chrono;
  std::string_view s = text;
  int year, month, day, hour, minute, second;
  if (!readDigits(s, 0, 4, year) || !expect(s, 4, '-') || !readDigits(s, 5, 2, month) ||
      !expect(s, 7, '-') || !readDigits(s, 8, 2, day) || !expect(s, 10, 'T') ||
      !readDigits(s, 11, 2, hour) || !expect(s, 13, ':') || !readDigits(s, 14, 2, minute) ||
      !expect(s, 16, ':') || !readDigits(s, 17, 2, second)) {
    return ZeroTime;
  }
  std::size_t pos = 19;
  std::int64_t micros = 0;
  if (expect(s, pos, '.')) {
    ++pos;
    std::size_t digits = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
      // Digits past the sixth are read but dropped, not rounded: .1234567 gives 123456
      // microseconds.
      if (digits < 6) micros = micros * 10 + (s[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return ZeroTime;
    // Fewer than six digits are scaled up: .5 is read as 5, and five multiplications make it
    // 500000.
    for (std::size_t d = digits; d < 6; ++d) micros *= 10;
  }
  int offsetMinutes = 0;
  if (expect(s, pos, 'Z')) {
    ++pos;
  } else if (expect(s, pos, '+') || expect(s, pos, '-')) {
    int sign = s[pos] == '-' ? -1 : 1;
    int offHour, offMinute;
    if (!readDigits(s, pos + 1, 2, offHour) || !expect(s, pos + 3, ':') ||
        !readDigits(s, pos + 4, 2, offMinute) || offHour > 23 || offMinute > 59) {
      return ZeroTime;
    }
    offsetMinutes = sign * (offHour * 60 + offMinute);
    pos += 6;
  } else {
    return ZeroTime;
  }
  // Anything left after the zone makes the whole text unreadable.
  if (pos != s.size()) return ZeroTime;

  year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                      std::chrono::day{static_cast<unsigned>(day)}};
  // Until here month, day and time were only known to be digits; this turns down 30 February, hour
  // 24 and second 60.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return ZeroTime;
  TimePoint local =
      sys_days{date} + hours{hour} + minutes{minute} + seconds{second} + microseconds{micros};
  // The offset is how far local time runs ahead of UTC: 10:00+02:00 gives 120 minutes, and
  // subtracting them yields 08:00.
  return local - minutes{offsetMinutes};
}

std::string PipelineRun::Key() const {
  std::string key;
  key.reserve(Provider.size() + Repository.size() + ID.size() + 2);
  key.append(Provider).append(":").append(Repository).append(":").append(ID);
  return key;
}

TimePoint PipelineRun::UpdatedAtTime() const { return ParseTimestamp(UpdatedAt); }

TimePoint PipelineRun::StartedAtTime() const { return ParseTimestamp(StartedAt); }

// Starts from a plain copy, then replaces each borrowed text. A text field added to PipelineRun
// must join this list, or it could point into a response the copy no longer keeps alive.
PipelineRun OwnedCopy(const PipelineRun& run) {
  PipelineRun copy = run;
  for (Text* text : {&copy.ID, &copy.InternalID, &copy.Provider, &copy.Repository, &copy.Pipeline,
                     &copy.Branch, &copy.Commit, &copy.CommitSha, &copy.CommitTimestamp,
                     &copy.Status, &copy.Trigger, &copy.StartedAt, &copy.UpdatedAt, &copy.URL}) {
    *text = text->Owned();
  }
  copy.Jobs = run.Jobs.Owned();
  copy.Storage = {};
  return copy;
}

// A Duration counts nanoseconds and holds about 292 years; a longer run (which only a broken
// service would report) stays at the limit instead of wrapping round to a negative time.
zelk::Duration PipelineRun::Duration() const {
  constexpr std::int64_t kLongestMs = zelk::Duration::max().count() / 1'000'000;
  if (DurationMs > kLongestMs) return zelk::Duration::max();
  if (DurationMs < -kLongestMs) return zelk::Duration::min();
  return std::chrono::milliseconds{DurationMs};
}

}  // namespace zelk::domain
