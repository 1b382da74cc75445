/*
 * Shows one snackbar at a time in a vertical box laid over the root overlay. show() hides the
 * current one, builds a Snackbar from the spec, packs its frame and starts a timer that calls
 * hide(). hide() unpacks the frame and hands the Snackbar to a microtask, so its widgets outlive
 * any handler still running. pressAction() copies the action out, hides, then runs it, logging
 * whatever it throws.
 */
#include "platform/ui/snackbar_host.h"

#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "platform/async/microtask.h"
#include "platform/async/unhandled_error.h"
#include "platform/ui/announcement.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui {
namespace {

// Passed to the label as its line limit; text longer than three lines ends in an ellipsis.
constexpr int kSnackbarLines = 3;

}  // namespace

struct SnackbarHost::Snackbar {
  explicit Snackbar(const SnackbarSpec& spec) : text(spec.text) {
    named(frame, "snackbar");
    addStyleClasses(frame, "snackbar");
    addStyleClasses(frame, styleClassOf(spec.tone));
    row.set_spacing(12);
    row.set_margin_start(16);
    row.set_margin_end(8);
    row.set_margin_top(6);
    row.set_margin_bottom(6);
    // A spinner wins over an icon when the spec asks for both.
    if (spec.spinner) {
      spinner.set_size_request(16, 16);
      spinner.start();
      row.pack_start(spinner, Gtk::PACK_SHRINK);
    } else if (!spec.iconName.empty()) {
      icon.set_from_icon_name(spec.iconName, Gtk::ICON_SIZE_MENU);
      row.pack_start(icon, Gtk::PACK_SHRINK);
    }
    // A raw failure can be long: a few lines, the whole of it in the tooltip.
    named(label.summary(), "snackbar-text");
    label.setText(spec.text);
    // Heard whole, also when it shows cut.
    announce(label.summary(), spec.text,
             spec.tone == Tone::error ? Urgency::assertive : Urgency::polite);
    row.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
    if (spec.action) {
      named(actionButton, "snackbar-action");
      actionButton.set_label(spec.action->label);
      actionButton.set_relief(Gtk::RELIEF_NONE);
      addStyleClasses(actionButton, "snackbar-action");
      row.pack_start(actionButton, Gtk::PACK_SHRINK);
      onAction = spec.action->onPressed;
    }
    frame.add(row);
    frame.show_all();
  }

  std::string text;
  std::function<void()> onAction;
  Gtk::EventBox frame;
  Gtk::Box row{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Spinner spinner;
  Gtk::Image icon;
  LimitedText label{kSnackbarLines, false};
  Gtk::Button actionButton;
};

SnackbarHost::SnackbarHost(Gtk::Overlay& root, async::Clock& clock)
    : clock_(clock), layer_(Gtk::ORIENTATION_VERTICAL) {
  named(layer_, "snackbar-layer");
  layer_.set_halign(Gtk::ALIGN_CENTER);
  layer_.set_valign(Gtk::ALIGN_END);
  layer_.set_margin_bottom(16);
  layer_.set_margin_start(16);
  layer_.set_margin_end(16);
  // Kept out of the root's show_all(), so the empty layer shows only while show() has packed a
  // snackbar into it.
  layer_.set_no_show_all(true);
  root.add_overlay(layer_);
}

void SnackbarHost::show(SnackbarSpec spec) {
  hide();
  current_ = std::make_shared<Snackbar>(spec);
  current_->actionButton.signal_clicked().connect([this] { pressAction(); });
  layer_.pack_start(current_->frame, Gtk::PACK_SHRINK);
  layer_.show();
  hideTimer_ = clock_.startTimer(
      spec.duration, [this] { hide(); }, false);
}

void SnackbarHost::hide() {
  hideTimer_.reset();
  if (!current_) return;
  layer_.remove(current_->frame);
  layer_.hide();
  // Hiding may come from the snackbar's own button handler, so its widgets go away only
  // after the handler has returned.
  async::postMicrotask([retired = std::move(current_)] {});
  current_.reset();
}

std::string SnackbarHost::currentText() const {
  return current_ ? current_->text : std::string();
}

void SnackbarHost::pressAction() {
  if (!current_) return;
  // Copied first because hide() drops current_ and with it the stored callback.
  std::function<void()> onAction = current_->onAction;
  hide();
  if (!onAction) return;
  // Caught here so a throwing action does not unwind into GTK's signal emission; the error is
  // logged and the snackbar stays hidden.
  try {
    onAction();
  } catch (...) {
    async::logUnhandledError("snackbar action", std::current_exception());
  }
}

void showSnackbar(RootLayer& root, std::string text, Tone tone) {
  SnackbarSpec spec;
  spec.text = std::move(text);
  spec.tone = tone;
  root.snackbars().show(std::move(spec));
}

void showSnackbar(RootLayer& root, SnackbarSpec spec) {
  root.snackbars().show(std::move(spec));
}

}  // namespace torvane::ui
