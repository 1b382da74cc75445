// Searches of a widget tree by what the user could see.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string_view>
#include <vector>

namespace torvane::ui {

// Depth-first searches of a widget tree, the root included, in drawing order of children
// (internal children such as a button's label too). Subtrees of hidden widgets are skipped, so
// only what the user could see is found.

Gtk::Widget* findFirst(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& matches);
std::vector<Gtk::Widget*> findAll(Gtk::Widget& root,
                                  const std::function<bool(Gtk::Widget&)>& matches);

// By the name given with named().
Gtk::Widget* findByName(Gtk::Widget& root, std::string_view name);

// A label, entry or button whose text is exactly `text` (a button is found before its label).
Gtk::Widget* findByText(Gtk::Widget& root, std::string_view text);

Gtk::Widget* findByStyleClass(Gtk::Widget& root, std::string_view styleClass);
std::vector<Gtk::Widget*> findAllByStyleClass(Gtk::Widget& root, std::string_view styleClass);

// The widget's own text: a label's or entry's text, a button's label; empty for others.
std::string textOf(Gtk::Widget& widget);

}  // namespace torvane::ui
