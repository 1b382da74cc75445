// The tones and accents that colour snackbars, banners, buttons and icons.
#pragma once

#include <string>

namespace torvane::ui {

// The outcome a snackbar or banner carries: neutral announces a step, the others report how it
// went.
enum class Tone { neutral, success, warning, error };

// The colour of a dialog button or icon; `none` is a flat text button.
enum class Accent { none, primary, success, warning, error };

// Style classes the theme colours, e.g. "tone-error" and "accent-primary".
std::string styleClassOf(Tone tone);
std::string styleClassOf(Accent accent);

}  // namespace torvane::ui
