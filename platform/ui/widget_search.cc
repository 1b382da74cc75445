/*
 * Searches a widget tree depth-first, testing each widget before its children. Invisible widgets
 * are skipped along with everything under them, and internal children are included. In first-only
 * mode the walk stops at the first match. The helpers build predicates over a widget's name, its
 * text (label, entry, button) or its style classes.
 */
#include "platform/ui/widget_search.h"

#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <string>

namespace torvane::ui {
namespace {

struct Search {
  // Held by reference: Search lives only inside search(), while the caller's predicate is alive.
  const std::function<bool(Gtk::Widget&)>& matches;
  bool firstOnly;
  std::vector<Gtk::Widget*> found;

  bool done() const { return firstOnly && !found.empty(); }

  void visit(GtkWidget* widget) {
    // An invisible widget hides its whole subtree from the search.
    if (done() || !gtk_widget_get_visible(widget)) return;
    Gtk::Widget* wrapped = Glib::wrap(widget);
    if (matches(*wrapped)) {
      found.push_back(wrapped);
      // In first-only mode the walk stops before descending into the match.
      if (done()) return;
    }
    if (GTK_IS_CONTAINER(widget)) {
      // forall, unlike foreach, also visits a container's internal children. The C callback
      // recurses through the pointer to this search.
      gtk_container_forall(
          GTK_CONTAINER(widget),
          [](GtkWidget* child, gpointer self) { static_cast<Search*>(self)->visit(child); }, this);
    }
  }
};

std::vector<Gtk::Widget*> search(Gtk::Widget& root,
                                 const std::function<bool(Gtk::Widget&)>& matches, bool firstOnly) {
  Search state{matches, firstOnly, {}};
  state.visit(root.gobj());
  return std::move(state.found);
}

}  // namespace

Gtk::Widget* findFirst(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& matches) {
  std::vector<Gtk::Widget*> found = search(root, matches, true);
  return found.empty() ? nullptr : found.front();
}

std::vector<Gtk::Widget*> findAll(Gtk::Widget& root,
                                  const std::function<bool(Gtk::Widget&)>& matches) {
  return search(root, matches, false);
}

Gtk::Widget* findByName(Gtk::Widget& root, std::string_view name) {
  return findFirst(root, [name](Gtk::Widget& widget) { return widget.get_name().raw() == name; });
}

std::string textOf(Gtk::Widget& widget) {
  // Checked in order Label, Entry, Button; any other widget has empty text.
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) return label->get_text();
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&widget)) return entry->get_text();
  if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) return button->get_label();
  return {};
}

Gtk::Widget* findByText(Gtk::Widget& root, std::string_view text) {
  return findFirst(root, [text](Gtk::Widget& widget) { return textOf(widget) == text; });
}

Gtk::Widget* findByStyleClass(Gtk::Widget& root, std::string_view styleClass) {
  const std::string wanted(styleClass);
  // wanted outlives the lambda, because the search finishes within this call.
  return findFirst(root, [&wanted](Gtk::Widget& widget) {
    return widget.get_style_context()->has_class(wanted);
  });
}

std::vector<Gtk::Widget*> findAllByStyleClass(Gtk::Widget& root, std::string_view styleClass) {
  const std::string wanted(styleClass);
  return findAll(root, [&wanted](Gtk::Widget& widget) {
    return widget.get_style_context()->has_class(wanted);
  });
}

}  // namespace torvane::ui
