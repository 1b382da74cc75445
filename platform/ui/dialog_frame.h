// The frame of an in-window modal dialog: scrim, card, title, content and buttons.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/tone.h"

namespace torvane::ui {

class RootLayer;

// The widgets of one in-window modal dialog: a scrim over the root's content with the card
// centred on it: the title row (icon, title "dialog-title", the caller's title widgets at its
// end), the content and the buttons. The scrim takes every click meant for the content; Escape
// dismisses the dialog, and so does a click on the scrim outside the card while no text field of
// the dialog holds text the user typed, which a stray click would lose. Enter in any text field of
// the dialog runs its default action. The keyboard focus stays inside the open dialog, also when
// the focused widget goes away.
class DialogFrame : public std::enable_shared_from_this<DialogFrame> {
 public:
  struct Spec {
    // The card's widget name.
    std::string name = "dialog";
    std::string title;
    // What screen readers call the card when its content shows the title; else the title.
    std::string accessibleName;
    // A themed icon before the title, shown when not empty.
    std::string iconName;
    Accent iconAccent = Accent::none;
    // Shown at the end of the title row in this order, e.g. a progress spinner or a refresh
    // button; the content may keep and update them. A managed one belongs to the dialog.
    std::vector<Gtk::Widget*> titleWidgets;
    // Any widget; a managed one belongs to the dialog from now on.
    Gtk::Widget* content = nullptr;
    // When false, only the buttons and code close the dialog.
    bool dismissible = true;
    // What Enter in a text field does; without it, the default button's action (if any).
    std::function<void()> defaultAction;
    // Where the focus goes when the dialog opens; without it, the first control that is not
    // destructive (a text field, button, switch, list row, ...) nor a closer, never a label.
    Gtk::Widget* initialFocus = nullptr;
  };

  explicit DialogFrame(const Spec& spec);
  ~DialogFrame();

  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  // Buttons are laid out in the order added, at the card's bottom right, each as wide as its
  // label. The default one runs when Enter is pressed in a text field.
  Gtk::Button& addButton(const std::string& label, Accent accent, const std::string& name,
                         std::function<void()> onPressed, bool isDefault = false);
  // Re-labels in place, e.g. after a change of language.
  void setTitle(const std::string& title);
  void setButtonLabel(const std::string& name, const std::string& label);
  // What Escape, a scrim click and RootLayer::cancelAllDialogs() do; without it they close.
  void setOnDismiss(std::function<void()> onDismiss);

  // Shows the dialog above everything open in `root` and moves the focus into it.
  void openIn(RootLayer& root);
  // Takes the dialog away and gives the focus back to where it was; closing twice is harmless.
  void close();
  void dismiss();

  bool isOpen() const { return root_ != nullptr; }
  // True while a text field or text view of the dialog holds text that the user typed or pasted
  // into it.
  bool holdsTypedText();
  Gtk::Widget& scrim() { return scrim_; }
  Gtk::Widget& card() { return card_; }
  bool holds(Gtk::Widget& widget);

  // The default action, as Enter in a text field runs it.
  void activateDefault();
  // Focuses the initial focus or the first safe control, else the card itself.
  void focusFirstControl();

 private:
  friend class RootLayer;
  // Enter in this text field of the dialog runs the default action from now on.
  void takeEnterFrom(Gtk::Entry& entry);
  // Notes from now on when the user changes the text of this widget of the dialog, when it is a
  // text field or a text view.
  void followTyping(Gtk::Widget& widget);
  bool onScrimKey(GdkEventKey* event);
  bool onScrimButton(GdkEventButton* event);
  void restoreFocus();
  // Takes over where the focus goes back to from a dialog below that closed first.
  void inheritFocusFrom(DialogFrame& below);

  bool dismissible_;
  std::function<void()> defaultAction_;
  // Cleared by GLib when that widget goes away.
  GtkWidget* initialFocus_ = nullptr;
  std::optional<std::size_t> defaultButton_;
  std::function<void()> onDismiss_;
  RootLayer* root_ = nullptr;
  GtkWidget* previousFocus_ = nullptr;

  Gtk::EventBox scrim_;
  // Takes the card's presses; `surface_` draws it.
  Gtk::EventBox card_;
  Gtk::Box surface_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box titleRow_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Image icon_;
  Gtk::Label title_;
  Gtk::Box buttonRow_{Gtk::ORIENTATION_HORIZONTAL};
  std::vector<std::unique_ptr<Gtk::Button>> buttons_;
  std::vector<std::function<void()>> buttonActions_;
};

}  // namespace torvane::ui
