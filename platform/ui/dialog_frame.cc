#include "platform/ui/dialog_frame.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include <utility>

#include "platform/async/microtask.h"
#include "platform/async/unhandled_error.h"
#include "platform/ui/first_control.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/widget_search.h"

namespace torvane::ui {

namespace {

// Marks a text field whose Enter the dialog already answers.
constexpr char kEnterTaken[] = "torvane-dialog-enter";
// Marks a text field whose changes the dialog follows.
constexpr char kTypingFollowed[] = "torvane-dialog-typing";
// Marks a text field that a key or pointer press reached: its next changes are the user's. Code
// sets texts without one; an input method may commit a key's text after the key has been handled.
constexpr char kPressed[] = "torvane-dialog-pressed";
// Marks a text field whose text the user changed.
constexpr char kTyped[] = "torvane-dialog-typed";

bool hasMark(Gtk::Widget& widget, const char* mark) {
  return g_object_get_data(G_OBJECT(widget.gobj()), mark) != nullptr;
}

void setMark(Gtk::Widget& widget, const char* mark) {
  g_object_set_data(G_OBJECT(widget.gobj()), mark, GINT_TO_POINTER(1));
}

// Runs a copy of the caller's handler, which may replace or drop the original; a failure is
// logged, never let through the toolkit.
void runContained(std::function<void()> handler, const char* what) {
  if (!handler) return;
  try {
    handler();
  } catch (...) {
    async::logUnhandledError(what, std::current_exception());
  }
}

// `slot` follows `widget` until it is destroyed, when GLib clears the slot.
void watchWidget(GtkWidget*& slot, GtkWidget* widget) {
  slot = widget;
  if (slot != nullptr)
    g_object_add_weak_pointer(G_OBJECT(slot), reinterpret_cast<gpointer*>(&slot));
}

// The widget `slot` followed, no longer followed; nullptr when it is gone.
GtkWidget* releaseWidget(GtkWidget*& slot) {
  GtkWidget* widget = slot;
  if (widget != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&slot));
  }
  slot = nullptr;
  return widget;
}

}  // namespace

DialogFrame::DialogFrame(const Spec& spec)
    : dismissible_(spec.dismissible), defaultAction_(spec.defaultAction) {
  if (spec.initialFocus != nullptr) watchWidget(initialFocus_, spec.initialFocus->gobj());
  named(scrim_, "dialog-scrim");
  addStyleClasses(scrim_, "scrim");
  scrim_.set_halign(Gtk::ALIGN_FILL);
  scrim_.set_valign(Gtk::ALIGN_FILL);
  scrim_.add_events(Gdk::KEY_PRESS_MASK | Gdk::BUTTON_PRESS_MASK);
  scrim_.signal_key_press_event().connect(sigc::mem_fun(*this, &DialogFrame::onScrimKey), false);
  scrim_.signal_button_press_event().connect(sigc::mem_fun(*this, &DialogFrame::onScrimButton));

  named(card_, spec.name);
  // A window of the card's own would clip what is drawn to its rectangle: the shadow would show as
  // a square behind the rounded corners. The box inside draws the card on the scrim instead.
  card_.set_visible_window(false);
  addStyleClasses(surface_, "dialog-card");
  card_.set_halign(Gtk::ALIGN_CENTER);
  card_.set_valign(Gtk::ALIGN_CENTER);
  card_.set_margin_start(48);
  card_.set_margin_end(48);
  card_.set_margin_top(48);
  card_.set_margin_bottom(48);
  // Screen readers (and the end-to-end driver) meet the card as a dialog named by its title.
  card_.get_accessible()->set_role(Atk::ROLE_DIALOG);
  card_.get_accessible()->set_name(spec.title.empty() ? spec.accessibleName : spec.title);
  // A click on the card is not a click outside it.
  card_.signal_button_press_event().connect([](GdkEventButton*) { return true; });

  column_.set_spacing(16);
  column_.set_margin_start(24);
  column_.set_margin_end(24);
  column_.set_margin_top(24);
  column_.set_margin_bottom(16);
  column_.set_size_request(280, -1);

  if (!spec.title.empty() || !spec.iconName.empty() || !spec.titleWidgets.empty()) {
    titleRow_.set_spacing(12);
    if (!spec.iconName.empty()) {
      icon_.set_from_icon_name(spec.iconName, Gtk::ICON_SIZE_DND);
      addStyleClasses(icon_, styleClassOf(spec.iconAccent));
      titleRow_.pack_start(icon_, Gtk::PACK_SHRINK);
    }
    named(title_, "dialog-title");
    title_.set_text(spec.title);
    title_.set_xalign(0);
    title_.set_line_wrap(true);
    addStyleClasses(title_, "dialog-title");
    titleRow_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
    for (Gtk::Widget* widget : spec.titleWidgets) {
      if (widget == nullptr) continue;
      widget->set_valign(Gtk::ALIGN_CENTER);
      titleRow_.pack_start(*widget, Gtk::PACK_SHRINK);
    }
    column_.pack_start(titleRow_, Gtk::PACK_SHRINK);
  }
  if (spec.content != nullptr) column_.pack_start(*spec.content, Gtk::PACK_EXPAND_WIDGET);

  // Each button as wide as its label: a long one does not stretch the others.
  buttonRow_.set_halign(Gtk::ALIGN_END);
  buttonRow_.set_spacing(8);
  column_.pack_start(buttonRow_, Gtk::PACK_SHRINK);

  surface_.pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  card_.add(surface_);
  scrim_.add(card_);
}

DialogFrame::~DialogFrame() {
  // The title widgets may belong to the content, which goes after the title row: they leave the
  // row first (a managed one is destroyed with it).
  for (Gtk::Widget* child : titleRow_.get_children()) {
    if (child != &icon_ && child != &title_) titleRow_.remove(*child);
  }
  releaseWidget(previousFocus_);
  releaseWidget(initialFocus_);
}

Gtk::Button& DialogFrame::addButton(const std::string& label, Accent accent,
                                    const std::string& name, std::function<void()> onPressed,
                                    bool isDefault) {
  auto button = std::make_unique<Gtk::Button>(label);
  if (!name.empty()) named(*button, name);
  if (accent == Accent::none) {
    addStyleClasses(*button, styleClassOf(accent));
    button->set_relief(Gtk::RELIEF_NONE);
  } else {
    fillWithAccent(*button, accent);
  }
  const std::size_t index = buttonActions_.size();
  if (isDefault) defaultButton_ = index;
  buttonActions_.push_back(std::move(onPressed));
  button->signal_clicked().connect([this, index] {
    // Keeps the dialog alive while the answer closes it.
    std::shared_ptr<DialogFrame> self = shared_from_this();
    runContained(buttonActions_[index], "dialog button");
  });
  buttonRow_.pack_start(*button, Gtk::PACK_SHRINK);
  buttons_.push_back(std::move(button));
  return *buttons_.back();
}

void DialogFrame::setTitle(const std::string& title) {
  title_.set_text(title);
  card_.get_accessible()->set_name(title);
}

void DialogFrame::setButtonLabel(const std::string& name, const std::string& label) {
  for (const std::unique_ptr<Gtk::Button>& button : buttons_) {
    if (button->get_name() == name) button->set_label(label);
  }
}

bool DialogFrame::holds(Gtk::Widget& widget) {
  return &widget == &scrim_ || widget.is_ancestor(scrim_);
}

void DialogFrame::activateDefault() {
  if (!isOpen()) return;
  // Keeps the dialog alive while the action closes it.
  std::shared_ptr<DialogFrame> self = shared_from_this();
  if (defaultAction_) {
    runContained(defaultAction_, "dialog default action");
    return;
  }
  if (!defaultButton_) return;
  Gtk::Button& button = *buttons_[*defaultButton_];
  if (button.is_sensitive() && button.is_visible()) button.clicked();
}

void DialogFrame::focusFirstControl() {
  if (initialFocus_ != nullptr) {
    Gtk::Widget& chosen = *Glib::wrap(initialFocus_);
    if (holds(chosen) && canTakeFocus(chosen)) {
      focusControl(chosen);
      return;
    }
  }
  if (Gtk::Widget* first = firstSafeControl(card_)) {
    focusControl(*first);
    return;
  }
  card_.set_can_focus(true);
  card_.grab_focus();
}

void DialogFrame::takeEnterFrom(Gtk::Entry& entry) {
  GObject* object = G_OBJECT(entry.gobj());
  if (g_object_get_data(object, kEnterTaken) != nullptr) return;
  g_object_set_data(object, kEnterTaken, this);
  entry.signal_activate().connect([weak = weak_from_this()] {
    if (std::shared_ptr<DialogFrame> frame = weak.lock()) frame->activateDefault();
  });
}

void DialogFrame::followTyping(Gtk::Widget& widget) {
  auto* entry = dynamic_cast<Gtk::Entry*>(&widget);
  auto* view = dynamic_cast<Gtk::TextView*>(&widget);
  if ((entry == nullptr && view == nullptr) || hasMark(widget, kTypingFollowed)) return;
  setMark(widget, kTypingFollowed);
  // Before the widget's own handlers, which stop the press: a paste by the keyboard or the middle
  // button, or a word of the context menu, which follows a press.
  widget.signal_key_press_event().connect(
      [&widget](GdkEventKey*) {
        setMark(widget, kPressed);
        return false;
      },
      false);
  widget.signal_button_press_event().connect(
      [&widget](GdkEventButton*) {
        setMark(widget, kPressed);
        return false;
      },
      false);
  const auto changed = [&widget] {
    if (hasMark(widget, kPressed)) setMark(widget, kTyped);
  };
  if (entry != nullptr) {
    entry->signal_changed().connect(changed);
  } else {
    // The buffer may outlive its view.
    view->get_buffer()->signal_changed().connect(sigc::track_object(changed, *view));
  }
}

bool DialogFrame::holdsTypedText() {
  // Emptied again, a field holds nothing to lose.
  return findFirst(card_, [](Gtk::Widget& widget) {
           if (!hasMark(widget, kTyped)) return false;
           if (auto* entry = dynamic_cast<Gtk::Entry*>(&widget))
             return entry->get_text_length() > 0;
           auto* view = dynamic_cast<Gtk::TextView*>(&widget);
           return view != nullptr && view->get_buffer()->size() > 0;
         }) != nullptr;
}

void DialogFrame::setOnDismiss(std::function<void()> onDismiss) {
  onDismiss_ = std::move(onDismiss);
}

void DialogFrame::openIn(RootLayer& root) {
  if (root_ != nullptr) return;
  root_ = &root;
  if (auto* window = dynamic_cast<Gtk::Window*>(root.get_toplevel())) {
    if (Gtk::Widget* focus = window->get_focus()) watchWidget(previousFocus_, focus->gobj());
  }
  root.pushDialog(shared_from_this());
  scrim_.show_all();
  focusFirstControl();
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
  runContained(onDismiss_, "dialog dismissal");
  close();
}

bool DialogFrame::onScrimKey(GdkEventKey* event) {
  if (event->keyval != GDK_KEY_Escape) return false;
  if (dismissible_) dismiss();
  return true;
}

bool DialogFrame::onScrimButton(GdkEventButton*) {
  if (dismissible_ && !holdsTypedText()) dismiss();
  return true;
}

void DialogFrame::inheritFocusFrom(DialogFrame& below) {
  releaseWidget(previousFocus_);
  watchWidget(previousFocus_, releaseWidget(below.previousFocus_));
}

void DialogFrame::restoreFocus() {
  GtkWidget* previous = releaseWidget(previousFocus_);
  if (previous == nullptr) return;
  if (gtk_widget_is_drawable(previous) && gtk_widget_get_sensitive(previous)) {
    gtk_widget_grab_focus(previous);
  }
}

}  // namespace torvane::ui
