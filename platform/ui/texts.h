#pragma once

#include <string>
#include <string_view>

namespace torvane::ui {

// The localisation every screen text follows. The application root sets it; it starts English.
void setSpanishActive(bool active);
bool spanishActive();

// The screen text in the active localisation, UTF-8.
std::string tr(std::string_view en, std::string_view es);

}  // namespace torvane::ui
