/*
 * Decides whether the terminal's background is light or dark, and holds the current choice for the
 * process. DecideBackground is a pure function of its three inputs and does not store its result;
 * SetBackground does that.
 */
#include "style/background.hpp"

#include <atomic>
#include <charconv>
#include <vector>

namespace zelk::style {

namespace {

std::atomic<Background> current{Background::Unknown};

// One colour component of an OSC 11 answer, 1 to 4 hex digits, as a fraction of its maximum.
std::optional<double> component(std::string_view hex) {
  // An empty component would make the divisor below (1 << 0) - 1, which is zero.
  if (hex.empty() || hex.size() > 4) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (error != std::errc{} || end != hex.data() + hex.size()) return std::nullopt;
  // Scaling by digit count makes "f", "ff" and "ffff" all 1.0; "80" is 128 / 255, about 0.502.
  return static_cast<double>(value) / static_cast<double>((1U << (4 * hex.size())) - 1);
}

std::optional<Background> fromAnswer(std::string_view answer) {
  constexpr std::string_view kPrefix = "rgb:";
  const std::size_t at = answer.find(kPrefix);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = answer.substr(at + kPrefix.size());
  // Cuts off the terminator: "ffff/ffff/ffff\x1b\\" keeps only the digits and slashes.
  const std::size_t end = rest.find_first_not_of("0123456789abcdefABCDEF/");
  rest = rest.substr(0, end);
  std::vector<double> rgb;
  while (!rest.empty() && rgb.size() < 3) {
    const std::size_t slash = rest.find('/');
    const auto value = component(rest.substr(0, slash));
    if (!value) return std::nullopt;
    rgb.push_back(*value);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  if (rgb.size() != 3) return std::nullopt;
  // The weights add up to 1, so the result stays within 0 to 1: pure green gives 0.7152, light,
  // and pure blue 0.0722, dark.
  const double luminance = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  return luminance > 0.5 ? Background::Light : Background::Dark;
}

// Takes the field after the last semicolon: "0;15" is light, "15;0" dark, and "0;default" gives
// nothing because it is no number.
std::optional<Background> fromColorFgBg(std::string_view value) {
  const std::size_t semicolon = value.rfind(';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  const std::string_view bg = value.substr(semicolon + 1);
  int color = 0;
  const auto [end, error] = std::from_chars(bg.data(), bg.data() + bg.size(), color);
  if (error != std::errc{} || end != bg.data() + bg.size()) return std::nullopt;
  return color == 7 || color == 15 ? Background::Light : Background::Dark;
}

}  // namespace

Background DecideBackground(const std::optional<std::string>& zelkTheme,
                            const std::optional<std::string>& oscAnswer,
                            const std::optional<std::string>& colorFgBg) {
  // The explicit theme wins, then the terminal's answer, then the colour pair. Any other theme
  // text, or an answer that does not parse, falls through to the next source.
  if (zelkTheme == "light") return Background::Light;
  if (zelkTheme == "dark") return Background::Dark;
  if (oscAnswer) {
    if (const auto answered = fromAnswer(*oscAnswer)) return *answered;
  }
  if (colorFgBg) {
    if (const auto told = fromColorFgBg(*colorFgBg)) return *told;
  }
  return Background::Unknown;
}

// Relaxed order is enough: the value stands alone and publishes no other data.
void SetBackground(Background background) { current.store(background, std::memory_order_relaxed); }

Background CurrentBackground() { return current.load(std::memory_order_relaxed); }

}  // namespace zelk::style
