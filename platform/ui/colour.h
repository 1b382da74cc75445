// Colours as 0xAARRGGBB values, the named colours screens use, and what they need to draw them.
#pragma once

#include <cstdint>
#include <string>

namespace torvane::ui {

using Argb = std::uint32_t;

// The primary (500) shades of the named palette colours, and the few other shades screens name.
namespace palette {
inline constexpr Argb red = 0xFFF44336;
inline constexpr Argb pink = 0xFFE91E63;
inline constexpr Argb purple = 0xFF9C27B0;
inline constexpr Argb deepPurple = 0xFF673AB7;
inline constexpr Argb indigo = 0xFF3F51B5;
inline constexpr Argb blue = 0xFF2196F3;
inline constexpr Argb lightBlue = 0xFF03A9F4;
inline constexpr Argb cyan = 0xFF00BCD4;
inline constexpr Argb teal = 0xFF009688;
inline constexpr Argb green = 0xFF4CAF50;
inline constexpr Argb lightGreen = 0xFF8BC34A;
inline constexpr Argb amber = 0xFFFFC107;
inline constexpr Argb orange = 0xFFFF9800;
inline constexpr Argb deepOrange = 0xFFFF5722;
inline constexpr Argb brown = 0xFF795548;
inline constexpr Argb grey = 0xFF9E9E9E;
inline constexpr Argb blueGrey = 0xFF607D8B;
inline constexpr Argb blueAccent = 0xFF448AFF;
inline constexpr Argb white = 0xFFFFFFFF;
inline constexpr Argb green100 = 0xFFC8E6C9;
inline constexpr Argb green800 = 0xFF2E7D32;
inline constexpr Argb blue50 = 0xFFE3F2FD;
inline constexpr Argb blue100 = 0xFFBBDEFB;
inline constexpr Argb blue800 = 0xFF1565C0;
inline constexpr Argb grey300 = 0xFFE0E0E0;
inline constexpr Argb grey600 = 0xFF757575;
inline constexpr Argb orange50 = 0xFFFFF3E0;
inline constexpr Argb orange700 = 0xFFF57C00;
}  // namespace palette

// The colour with its alpha replaced by `opacity` (0 to 1).
Argb withOpacity(Argb colour, double opacity);
// The colour with its HSL lightness lowered by 0.1 (clamped to 0..1), alpha kept.
Argb shade700(Argb colour);
// "rgba(r,g,b,a)" for CSS.
std::string cssColour(Argb colour);

}  // namespace torvane::ui
