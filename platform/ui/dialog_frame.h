#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/buttonbox.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/tone.h"

namespace torvane::ui {

class RootLayer;

// The widgets of one in-window modal dialog: a scrim over the root's content with the card
// centred on it. The scrim takes every click meant for the content; Escape and a click on the
// scrim outside the card dismiss the dialog.
class DialogFrame : public std::enable_shared_from_this<DialogFrame> {
 public:
  struct Spec {
    // The card's widget name.
    std::string name = "dialog";
    std::string title;
    // A themed icon before the title, shown when not empty.
    std::string iconName;
    Accent iconAccent = Accent::none;
    // Any widget; a managed one belongs to the dialog from now on.
    Gtk::Widget* content = nullptr;
    // When false, only the buttons and code close the dialog.
    bool dismissible = true;
  };

  explicit DialogFrame(const Spec& spec);
  ~DialogFrame();

  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  // Buttons are laid out in the order added, at the card's bottom right.
  void addButton(const std::string& label, Accent accent, const std::string& name,
                 std::function<void()> onPressed);
  // What Escape, a scrim click and RootLayer::cancelAllDialogs() do; without it they close.
  void setOnDismiss(std::function<void()> onDismiss);

  // Shows the dialog above everything open in `root` and moves the focus into it.
  void openIn(RootLayer& root);
  // Takes the dialog away and gives the focus back to where it was; closing twice is harmless.
  void close();
  void dismiss();

  bool isOpen() const { return root_ != nullptr; }
  Gtk::Widget& scrim() { return scrim_; }
  Gtk::Widget& card() { return card_; }

 private:
  bool onScrimKey(GdkEventKey* event);
  bool onScrimButton(GdkEventButton* event);
  void restoreFocus();
  // Takes over where the focus goes back to from a dialog below that closed first.
  void inheritFocusFrom(DialogFrame& below);

  bool dismissible_;
  std::function<void()> onDismiss_;
  RootLayer* root_ = nullptr;
  GtkWidget* previousFocus_ = nullptr;

  Gtk::EventBox scrim_;
  Gtk::EventBox card_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box titleRow_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Image icon_;
  Gtk::Label title_;
  Gtk::ButtonBox buttonRow_{Gtk::ORIENTATION_HORIZONTAL};
  std::vector<std::unique_ptr<Gtk::Button>> buttons_;
  std::vector<std::function<void()>> buttonActions_;
};

}  // namespace torvane::ui
