/*
 * Maps each GroupColor to its lowercase name and to an opaque ARGB colour picked per theme. Both
 * switches cover every enumerator; the trailing returns give grey for any value outside them, such
 * as one cast from an integer.
 */
#include "app/src/features/workspace/workspace_group.h"

namespace torvane::app {

std::string groupColorName(GroupColor color) {
  switch (color) {
    case GroupColor::blue:
      return "blue";
    case GroupColor::purple:
      return "purple";
    case GroupColor::green:
      return "green";
    case GroupColor::amber:
      return "amber";
    case GroupColor::red:
      return "red";
    case GroupColor::grey:
      return "grey";
  }
  return "grey";
}

// Every value has alpha 0xFF; of each pair, the dark-theme shade is the lighter one, so it stands
// out on a dark background.
std::uint32_t groupColorArgb(GroupColor color, bool darkTheme) {
  switch (color) {
    case GroupColor::blue:
      return darkTheme ? 0xFF4C8DFF : 0xFF2F6FB0;
    case GroupColor::purple:
      return darkTheme ? 0xFFB877D6 : 0xFFA34BA3;
    case GroupColor::green:
      return darkTheme ? 0xFF4FB06A : 0xFF3B8D52;
    case GroupColor::amber:
      return darkTheme ? 0xFFE0A23B : 0xFFB37F1E;
    case GroupColor::red:
      return darkTheme ? 0xFFE06A70 : 0xFFC0444B;
    case GroupColor::grey:
      return darkTheme ? 0xFF9AA0A6 : 0xFF6A737D;
  }
  return darkTheme ? 0xFF9AA0A6 : 0xFF6A737D;
}

}  // namespace torvane::app
