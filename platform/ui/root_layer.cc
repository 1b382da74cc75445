#include "platform/ui/root_layer.h"

#include <glibmm/main.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "platform/ui/dialog_frame.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui {

RootLayer::RootLayer(async::Clock& clock) : clock_(clock), snackbars_(*this, clock) {
  named(*this, "root-layer");
  addStyleClasses(*this, "page");
}

RootLayer::~RootLayer() {
  windowFocus_.disconnect();
  // The focus has nowhere to return to in a window that is going away.
  beingDestroyed_ = true;
  cancelAllDialogs();
}

RootLayer* RootLayer::of(Gtk::Widget& widget) {
  for (Gtk::Widget* current = &widget; current != nullptr; current = current->get_parent()) {
    if (auto* root = dynamic_cast<RootLayer*>(current)) return root;
  }
  return nullptr;
}

void RootLayer::setContent(Gtk::Widget& content) {
  if (Gtk::Widget* previous = get_child()) {
    if (previous == &content) return;
    remove();
  }
  add(content);
}

Gtk::Widget* RootLayer::content() {
  return get_child();
}

void RootLayer::cancelAllDialogs() {
  while (!dialogs_.empty()) {
    std::shared_ptr<DialogFrame> top = dialogs_.back();
    top->dismiss();
    // A dismissal handler that left the dialog open must not hold up the others.
    top->close();
  }
}

bool RootLayer::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // An overlay draws no background of its own: the page colour is painted here, under the
  // content, so nothing of the window behind shows through.
  get_style_context()->render_background(cr, 0, 0, get_allocated_width(), get_allocated_height());
  return Gtk::Overlay::on_draw(cr);
}

bool RootLayer::on_focus(Gtk::DirectionType direction) {
  // Keyboard focus stays inside the topmost dialog while one is open.
  if (!dialogs_.empty()) return dialogs_.back()->scrim().child_focus(direction);
  return Gtk::Overlay::on_focus(direction);
}

void RootLayer::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::Overlay::on_hierarchy_changed(previousToplevel);
  windowFocus_.disconnect();
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
    windowFocus_ =
        window->signal_set_focus().connect(sigc::mem_fun(*this, &RootLayer::onWindowFocus));
  }
}

void RootLayer::onWindowFocus(Gtk::Widget* focus) {
  if (dialogs_.empty()) return;
  DialogFrame& top = *dialogs_.back();
  if (focus != nullptr && top.holds(*focus)) {
    if (auto* entry = dynamic_cast<Gtk::Entry*>(focus)) top.takeEnterFrom(*entry);
    top.followTyping(*focus);
    return;
  }
  // A dialog that rebuilds its widgets usually puts the focus back itself, right after.
  if (focusCheckPending_) return;
  focusCheckPending_ = true;
  Glib::signal_idle().connect_once(sigc::mem_fun(*this, &RootLayer::keepFocusInTopDialog));
}

void RootLayer::keepFocusInTopDialog() {
  focusCheckPending_ = false;
  if (dialogs_.empty()) return;
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (window == nullptr) return;
  Gtk::Widget* focus = window->get_focus();
  DialogFrame& top = *dialogs_.back();
  if (focus == nullptr || !top.holds(*focus)) top.focusFirstControl();
}

void RootLayer::pushDialog(std::shared_ptr<DialogFrame> dialog) {
  add_overlay(dialog->scrim());
  dialogs_.push_back(std::move(dialog));
  keepSnackbarsOnTop();
}

void RootLayer::removeDialog(const DialogFrame& dialog) {
  auto found = std::find_if(dialogs_.begin(), dialogs_.end(),
                            [&dialog](const auto& open) { return open.get() == &dialog; });
  if (found == dialogs_.end()) return;
  Gtk::Container::remove((*found)->scrim());
  dialogs_.erase(found);
}

DialogFrame* RootLayer::dialogAbove(const DialogFrame& dialog) const {
  for (std::size_t i = 0; i + 1 < dialogs_.size(); ++i) {
    if (dialogs_[i].get() == &dialog) return dialogs_[i + 1].get();
  }
  return nullptr;
}

void RootLayer::keepSnackbarsOnTop() {
  reorder_overlay(snackbars_.layer(), -1);
}

}  // namespace torvane::ui
