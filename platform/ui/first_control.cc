/*
 * Picks where the keyboard starts in an area. A control is a button, text field, switch, combo box
 * or activatable list row, and firstSafeControl() takes the first one findFirst() reaches that can
 * take the focus now and is not destructive. Closers carry object data set by markAsCloser() and
 * are chosen only in a second pass.
 */
#include "platform/ui/first_control.h"

#include <gtkmm/button.h>
#include <gtkmm/combobox.h>
#include <gtkmm/entry.h>
#include <gtkmm/listboxrow.h>
#include <gtkmm/switch.h>

#include "platform/ui/style_classes.h"
#include "platform/ui/widget_search.h"

namespace torvane::ui {

namespace {

constexpr char kCloser[] = "torvane-closer";

bool isCloser(Gtk::Widget& widget) {
  return g_object_get_data(G_OBJECT(widget.gobj()), kCloser) != nullptr;
}

bool isDestructive(Gtk::Widget& widget) {
  const Glib::RefPtr<Gtk::StyleContext> style = widget.get_style_context();
  // A widget with the error accent's style class counts as destructive, just like one with the
  // class "destructive".
  return style->has_class("destructive") || style->has_class(styleClassOf(Accent::error));
}

// Something to act on: a text field, button, switch, choice or activatable row.
bool isControl(Gtk::Widget& widget) {
  // Rows are checked first and count only when activatable, so a row that is not activatable is
  // never a control.
  if (auto* row = dynamic_cast<Gtk::ListBoxRow*>(&widget)) return row->get_activatable();
  return dynamic_cast<Gtk::Button*>(&widget) != nullptr ||
         dynamic_cast<Gtk::Entry*>(&widget) != nullptr ||
         dynamic_cast<Gtk::Switch*>(&widget) != nullptr ||
         dynamic_cast<Gtk::ComboBox*>(&widget) != nullptr;
}

}  // namespace

void markAsCloser(Gtk::Widget& control) {
  g_object_set_data(G_OBJECT(control.gobj()), kCloser, GINT_TO_POINTER(1));
}

bool canTakeFocus(Gtk::Widget& widget) {
  // Mapped as well as visible, because a visible widget inside a hidden parent cannot take the
  // focus.
  return widget.get_can_focus() && widget.is_sensitive() && widget.is_visible() &&
         widget.get_mapped();
}

bool isFocusableControl(Gtk::Widget& widget) {
  return isControl(widget) && canTakeFocus(widget);
}

void focusControl(Gtk::Widget& widget) {
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&widget)) {
    entry->grab_focus_without_selecting();
  } else {
    widget.grab_focus();
  }
}

Gtk::Widget* firstSafeControl(Gtk::Widget& area) {
  // The first pass skips closers and the second allows them; a destructive control is never
  // returned, so an area holding only such controls yields nullptr.
  for (const bool closerToo : {false, true}) {
    Gtk::Widget* first = findFirst(area, [closerToo](Gtk::Widget& widget) {
      return isControl(widget) && canTakeFocus(widget) && !isDestructive(widget) &&
             (closerToo || !isCloser(widget));
    });
    if (first != nullptr) return first;
  }
  return nullptr;
}

}  // namespace torvane::ui
