#include "platform/ui/dialog_frame.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/window.h>

#include <utility>

#include "platform/async/microtask.h"
#include "platform/async/unhandled_error.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui {

DialogFrame::DialogFrame(const Spec& spec) : dismissible_(spec.dismissible) {
  named(scrim_, "dialog-scrim");
  scrim_.get_style_context()->add_class("scrim");
  scrim_.set_halign(Gtk::ALIGN_FILL);
  scrim_.set_valign(Gtk::ALIGN_FILL);
  scrim_.add_events(Gdk::KEY_PRESS_MASK | Gdk::BUTTON_PRESS_MASK);
  scrim_.signal_key_press_event().connect(sigc::mem_fun(*this, &DialogFrame::onScrimKey), false);
  scrim_.signal_button_press_event().connect(sigc::mem_fun(*this, &DialogFrame::onScrimButton));

  named(card_, spec.name);
  card_.get_style_context()->add_class("dialog-card");
  card_.set_halign(Gtk::ALIGN_CENTER);
  card_.set_valign(Gtk::ALIGN_CENTER);
  card_.set_margin_start(48);
  card_.set_margin_end(48);
  card_.set_margin_top(48);
  card_.set_margin_bottom(48);
  // A click on the card is not a click outside it.
  card_.signal_button_press_event().connect([](GdkEventButton*) { return true; });

  column_.set_spacing(16);
  column_.set_margin_start(24);
  column_.set_margin_end(24);
  column_.set_margin_top(24);
  column_.set_margin_bottom(16);
  column_.set_size_request(280, -1);

  if (!spec.title.empty() || !spec.iconName.empty()) {
    titleRow_.set_spacing(12);
    if (!spec.iconName.empty()) {
      icon_.set_from_icon_name(spec.iconName, Gtk::ICON_SIZE_DND);
      icon_.get_style_context()->add_class(styleClassOf(spec.iconAccent));
      titleRow_.pack_start(icon_, Gtk::PACK_SHRINK);
    }
    named(title_, "dialog-title");
    title_.set_text(spec.title);
    title_.set_xalign(0);
    title_.set_line_wrap(true);
    title_.get_style_context()->add_class("dialog-title");
    titleRow_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
    column_.pack_start(titleRow_, Gtk::PACK_SHRINK);
  }
  if (spec.content != nullptr) column_.pack_start(*spec.content, Gtk::PACK_EXPAND_WIDGET);

  buttonRow_.set_layout(Gtk::BUTTONBOX_END);
  buttonRow_.set_spacing(8);
  column_.pack_start(buttonRow_, Gtk::PACK_SHRINK);

  card_.add(column_);
  scrim_.add(card_);
}

DialogFrame::~DialogFrame() {
  if (previousFocus_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(previousFocus_),
                                 reinterpret_cast<gpointer*>(&previousFocus_));
  }
}

void DialogFrame::addButton(const std::string& label, Accent accent, const std::string& name,
                            std::function<void()> onPressed) {
  auto button = std::make_unique<Gtk::Button>(label);
  if (!name.empty()) named(*button, name);
  button->get_style_context()->add_class(styleClassOf(accent));
  if (accent == Accent::none) {
    button->set_relief(Gtk::RELIEF_NONE);
  } else {
    button->get_style_context()->add_class("filled");
  }
  const std::size_t index = buttonActions_.size();
  buttonActions_.push_back(std::move(onPressed));
  button->signal_clicked().connect([this, index] {
    // Keeps the dialog alive while the answer closes it.
    std::shared_ptr<DialogFrame> self = shared_from_this();
    std::function<void()> action = buttonActions_[index];
    try {
      if (action) action();
    } catch (...) {
      async::logUnhandledError("dialog button", std::current_exception());
    }
  });
  buttonRow_.pack_start(*button, Gtk::PACK_SHRINK);
  buttons_.push_back(std::move(button));
}

void DialogFrame::setOnDismiss(std::function<void()> onDismiss) {
  onDismiss_ = std::move(onDismiss);
}

void DialogFrame::openIn(RootLayer& root) {
  if (root_ != nullptr) return;
  root_ = &root;
  if (auto* window = dynamic_cast<Gtk::Window*>(root.get_toplevel())) {
    if (Gtk::Widget* focus = window->get_focus()) {
      previousFocus_ = focus->gobj();
      g_object_add_weak_pointer(G_OBJECT(previousFocus_),
                                reinterpret_cast<gpointer*>(&previousFocus_));
    }
  }
  root.pushDialog(shared_from_this());
  scrim_.show_all();
  if (!card_.child_focus(Gtk::DIR_TAB_FORWARD)) {
    card_.set_can_focus(true);
    card_.grab_focus();
  }
}

void DialogFrame::close() {
  if (root_ == nullptr) return;
  RootLayer* root = root_;
  root_ = nullptr;
  std::shared_ptr<DialogFrame> self = shared_from_this();
  DialogFrame* above = root->dialogAbove(*this);
  const bool rootGoing = root->isBeingDestroyed();
  root->removeDialog(*this);
  if (above != nullptr) {
    // The focus is in the dialog above and stays there.
    above->inheritFocusFrom(*this);
  } else if (!rootGoing) {
    restoreFocus();
  }
  // Closing usually runs inside one of the dialog's own handlers, so its widgets go away only
  // after that handler has returned.
  async::postMicrotask([retired = std::move(self)] {});
}

void DialogFrame::dismiss() {
  if (!isOpen()) return;
  if (onDismiss_) {
    std::function<void()> onDismiss = onDismiss_;
    try {
      onDismiss();
    } catch (...) {
      async::logUnhandledError("dialog dismissal", std::current_exception());
    }
  }
  close();
}

bool DialogFrame::onScrimKey(GdkEventKey* event) {
  if (event->keyval != GDK_KEY_Escape) return false;
  if (dismissible_) dismiss();
  return true;
}

bool DialogFrame::onScrimButton(GdkEventButton*) {
  if (dismissible_) dismiss();
  return true;
}

void DialogFrame::inheritFocusFrom(DialogFrame& below) {
  if (previousFocus_ != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(previousFocus_),
                                 reinterpret_cast<gpointer*>(&previousFocus_));
    previousFocus_ = nullptr;
  }
  if (below.previousFocus_ == nullptr) return;
  previousFocus_ = below.previousFocus_;
  g_object_remove_weak_pointer(G_OBJECT(previousFocus_),
                               reinterpret_cast<gpointer*>(&below.previousFocus_));
  below.previousFocus_ = nullptr;
  g_object_add_weak_pointer(G_OBJECT(previousFocus_), reinterpret_cast<gpointer*>(&previousFocus_));
}

void DialogFrame::restoreFocus() {
  if (previousFocus_ == nullptr) return;
  GtkWidget* previous = previousFocus_;
  g_object_remove_weak_pointer(G_OBJECT(previous), reinterpret_cast<gpointer*>(&previousFocus_));
  previousFocus_ = nullptr;
  if (gtk_widget_is_drawable(previous) && gtk_widget_get_sensitive(previous)) {
    gtk_widget_grab_focus(previous);
  }
}

}  // namespace torvane::ui
