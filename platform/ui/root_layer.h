// The application's root widget with its dialog and snackbar layers.
#pragma once

#include <gtkmm/overlay.h>

#include <memory>
#include <vector>

#include "platform/async/clock.h"
#include "platform/ui/snackbar_host.h"

namespace torvane::ui {

class DialogFrame;

// The application's root widget: the content (the dashboard) with the in-window dialogs stacked
// over it and the snackbar layer at the bottom, above everything. One per application; it paints
// the page (style class "page") under all of them.
class RootLayer : public Gtk::Overlay {
 public:
  // Snackbar timers run on `clock`, which must outlive the layer.
  explicit RootLayer(async::Clock& clock = async::realClock());
  ~RootLayer() override;

  RootLayer(const RootLayer&) = delete;
  RootLayer& operator=(const RootLayer&) = delete;

  // The layer the widget lives in, or nullptr when it is not inside one.
  static RootLayer* of(Gtk::Widget& widget);

  // Replaces the content; the previous content is taken out, not destroyed.
  void setContent(Gtk::Widget& content);
  Gtk::Widget* content();

  async::Clock& clock() { return clock_; }
  SnackbarHost& snackbars() { return snackbars_; }

  // How many dialogs are open.
  std::size_t openDialogCount() const { return dialogs_.size(); }

  // Closes every open dialog, each answering Cancel, topmost first.
  void cancelAllDialogs();

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_focus(Gtk::DirectionType direction) override;
  void on_hierarchy_changed(Gtk::Widget* previousToplevel) override;

 private:
  friend class DialogFrame;
  void pushDialog(std::shared_ptr<DialogFrame> dialog);
  void removeDialog(const DialogFrame& dialog);
  // The dialog stacked right above `dialog`, or nullptr when it is the topmost.
  DialogFrame* dialogAbove(const DialogFrame& dialog) const;
  bool isBeingDestroyed() const { return beingDestroyed_; }
  void keepSnackbarsOnTop();
  // Follows the window's focus while a dialog is open: Enter in its text fields, and the focus
  // brought back into it when the focused widget went away (else Escape would reach nothing).
  void onWindowFocus(Gtk::Widget* focus);
  void keepFocusInTopDialog();

  async::Clock& clock_;
  SnackbarHost snackbars_;
  std::vector<std::shared_ptr<DialogFrame>> dialogs_;
  bool beingDestroyed_ = false;
  sigc::connection windowFocus_;
  bool focusCheckPending_ = false;
};

}  // namespace torvane::ui
