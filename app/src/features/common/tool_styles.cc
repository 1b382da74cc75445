/*
 * Maps each tool hue to a style-sheet class and an ARGB colour through one table, which is
 * searched in order in both directions. Small helpers add or remove style classes on widgets.
 * Lookups fall back to grey: a hue missing from the table gets grey's class, and an unmatched
 * colour gets Hue::grey.
 */
#include "app/src/features/common/tool_styles.h"

#include <gtkmm/stylecontext.h>

#include <array>
#include <utility>

#include "platform/ui/style_classes.h"

namespace torvane::app {
namespace {

struct HueColour {
  Hue hue;
  // The style sheet's class for the hue's readable text (and an icon's full colour).
  const char* styleClass;
  ui::Argb colour;
};

// The grey row must stay at index 3, because entryOf falls back to kHues[3].
constexpr std::array<HueColour, 13> kHues{{
    {Hue::green, "hue-green", ui::palette::green},
    {Hue::amber, "hue-amber", ui::palette::amber},
    {Hue::red, "hue-red", ui::palette::red},
    {Hue::grey, "hue-grey", 0xFF757575},
    {Hue::orange, "hue-orange", ui::palette::orange},
    {Hue::blue, "hue-blue", ui::palette::blue},
    {Hue::lightBlue, "hue-light-blue", ui::palette::lightBlue},
    {Hue::teal, "hue-teal", ui::palette::teal},
    {Hue::indigo, "hue-indigo", ui::palette::indigo},
    {Hue::deepPurple, "hue-deep-purple", ui::palette::deepPurple},
    {Hue::snapshotReady, "tone-success", 0xFF388E3C},
    {Hue::snapshotCreating, "tone-warning", 0xFFFFA000},
    {Hue::snapshotFailed, "tone-error", 0xFFD32F2F},
}};

const HueColour& entryOf(Hue hue) {
  for (const HueColour& entry : kHues) {
    if (entry.hue == hue) return entry;
  }
  // A hue missing from the table gets grey's row.
  return kHues[3];
}

}  // namespace

std::string textClass(Hue hue) {
  return entryOf(hue).styleClass;
}

std::string tintedClass(Hue hue) {
  return std::string("summary-chip tinted ") + entryOf(hue).styleClass;
}

Hue hueOf(ui::Argb colour) {
  for (const HueColour& entry : kHues) {
    // The first match wins, so if two rows shared a colour, the earlier row's hue would be
    // returned.
    if (entry.colour == colour) return entry.hue;
  }
  return Hue::grey;
}

Gtk::Widget& withClasses(Gtk::Widget& widget, std::initializer_list<std::string_view> classes) {
  // Each element may itself hold several space-separated classes.
  for (std::string_view names : classes) ui::addStyleClasses(widget, names);
  return widget;
}

void setClass(Gtk::Widget* widget, const std::string& styleClass, bool present) {
  if (widget == nullptr) return;
  if (present) {
    widget->get_style_context()->add_class(styleClass);
  } else {
    widget->get_style_context()->remove_class(styleClass);
  }
}

}  // namespace torvane::app
