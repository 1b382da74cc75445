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

std::string groupColorHex(GroupColor color, bool darkTheme) {
  switch (color) {
    case GroupColor::blue:
      return darkTheme ? "#4C8DFF" : "#2F6FB0";
    case GroupColor::purple:
      return darkTheme ? "#B877D6" : "#A34BA3";
    case GroupColor::green:
      return darkTheme ? "#4FB06A" : "#3B8D52";
    case GroupColor::amber:
      return darkTheme ? "#E0A23B" : "#B37F1E";
    case GroupColor::red:
      return darkTheme ? "#E06A70" : "#C0444B";
    case GroupColor::grey:
      return darkTheme ? "#9AA0A6" : "#6A737D";
  }
  return "#9AA0A6";
}

}  // namespace torvane::app
