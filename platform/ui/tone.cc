/*
 * Maps each Tone and Accent to the style class the theme colours it by. A value outside the
 * enumerators falls back to the neutral or none class, so the result is never empty.
 */
#include "platform/ui/tone.h"

namespace torvane::ui {

std::string styleClassOf(Tone tone) {
  switch (tone) {
    case Tone::neutral:
      return "tone-neutral";
    case Tone::success:
      return "tone-success";
    case Tone::warning:
      return "tone-warning";
    case Tone::error:
      return "tone-error";
  }
  return "tone-neutral";
}

std::string styleClassOf(Accent accent) {
  switch (accent) {
    case Accent::none:
      return "accent-none";
    case Accent::primary:
      return "accent-primary";
    case Accent::success:
      return "accent-success";
    case Accent::warning:
      return "accent-warning";
    case Accent::error:
      return "accent-error";
  }
  return "accent-none";
}

}  // namespace torvane::ui
