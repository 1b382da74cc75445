#include "app/src/features/workspace/terminal/terminal_palette.h"

namespace torvane::app {
namespace {

// "Black" on a dark ground and "white" on a light one are greys that still read.
constexpr TerminalColours kDark{
    0xFFCCCCCC,
    0xFF1E1E1E,
    {0xFF8C8C8C, 0xFFF26D6D, 0xFF5FCB5F, 0xFFD7BA3F, 0xFF6FA6F2, 0xFFD28AD6, 0xFF3FC6C6, 0xFFCCCCCC,
     0xFFA6A6A6, 0xFFFF8F8F, 0xFF8AE28A, 0xFFF2DC6B, 0xFF99C1FF, 0xFFE8A8EC, 0xFF7FE5E5,
     0xFFFFFFFF}};

constexpr TerminalColours kLight{
    0xFF1E1E1E,
    0xFFFFFFFF,
    {0xFF1E1E1E, 0xFFB3202A, 0xFF1E7A34, 0xFF805E00, 0xFF1C5BB0, 0xFF92379F, 0xFF12707A, 0xFF5E5E5E,
     0xFF474747, 0xFF8F1E25, 0xFF175E28, 0xFF6A4D00, 0xFF12468C, 0xFF742B80, 0xFF0E5961,
     0xFF3A3A3A}};

}  // namespace

const TerminalColours& terminalColours(bool dark) {
  return dark ? kDark : kLight;
}

}  // namespace torvane::app
