// Whether the terminal's background is light. The palette is made for a dark one: its bright
// white (colour 15) vanishes on white, and its selected-row grey is too dark to read red on.
// Learnt once, before anything is drawn, and only read afterwards, like the palette itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelk::style {

enum class Background : std::uint8_t { Unknown, Dark, Light };

// ZELK_THEME ("light" or "dark") when it names one; else the terminal's answer to OSC 11
// ("\x1b]11;rgb:ffff/ffff/ffff" and its end), light when its luminance is above half; else
// COLORFGBG ("fg;bg", light for a background of 7 or 15); else Unknown.
Background DecideBackground(const std::optional<std::string>& zelkTheme,
                            const std::optional<std::string>& oscAnswer,
                            const std::optional<std::string>& colorFgBg);

// Set once at start, before any thread draws; Unknown until then. On a light background the
// palette's bright white is drawn in the terminal's default foreground.
void SetBackground(Background background);
Background CurrentBackground();

}  // namespace zelk::style
