/*
 * Builds the fullscreen switch and the width and height fields of a connection dialog, and keeps
 * the last parsed size. Each field edit runs read(), which parses both fields with dimensionOf,
 * marks refused ones and calls changed(). A switch flip calls changed() directly. changed() hides
 * the size row in fullscreen and notifies the dialog's callback, which then re-checks
 * acceptable().
 */
#include "app/src/features/connection_dialogs/display_options.h"

#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/connection_dialogs/dialog_rows.h"
#include "app/src/features/connection_dialogs/display_size.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::connection_dialogs {
namespace {

void buildField(Gtk::Box& column, Gtk::Label& caption, Gtk::Entry& field, std::uint32_t start,
                const std::string& name) {
  caption.set_xalign(0);
  field.set_text(std::to_string(start));
  field.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  field.set_width_chars(8);
  ui::named(field, name);
  ui::captionField(caption, field);
  column.pack_start(caption, Gtk::PACK_SHRINK);
  column.pack_start(field, Gtk::PACK_SHRINK);
}

void markRefused(Gtk::Entry& field, bool refused) {
  ui::setStyleClass(field, "field-refused", refused);
}

}  // namespace

DisplayOptions::DisplayOptions(const std::string& prefix)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), width_(kDefaultWidth), height_(kDefaultHeight) {
  ui::named(fullscreen_, prefix + "-fullscreen");
  pack_start(makeSwitchRow(ui::tr("Fullscreen"), "", fullscreen_), Gtk::PACK_SHRINK);
  fullscreen_.property_active().signal_changed().connect([this] { changed(); });

  widthCaption_.set_text(ui::tr("Width"));
  heightCaption_.set_text(ui::tr("Height"));
  buildField(widthColumn_, widthCaption_, widthField_, kDefaultWidth, prefix + "-width");
  buildField(heightColumn_, heightCaption_, heightField_, kDefaultHeight, prefix + "-height");
  fields_.set_homogeneous(true);
  fields_.pack_start(widthColumn_, Gtk::PACK_EXPAND_WIDGET);
  fields_.pack_start(heightColumn_, Gtk::PACK_EXPAND_WIDGET);
  sizeRow_.pack_start(fields_, Gtk::PACK_SHRINK);
  refused_.set_xalign(0);
  // TRANSLATORS: %1 is the largest width or height taken, in pixels.
  refused_.set_text(ui::compose(ui::tr("Width and height are whole numbers from 1 to %1."),
                                {std::to_string(kLargestDimension)}));
  ui::addStyleClasses(refused_, "caption hue-red");
  ui::named(refused_, prefix + "-size-refused");
  refused_.set_no_show_all(true);
  sizeRow_.pack_start(refused_, Gtk::PACK_SHRINK);
  sizeRow_.set_no_show_all(true);
  // refused_ already has no_show_all, so this shows the fields but keeps the error hidden until
  // read() finds a refused number.
  sizeRow_.show_all_children();
  sizeRow_.show();
  pack_start(sizeRow_, Gtk::PACK_SHRINK);
  widthField_.signal_changed().connect([this] { read(); });
  heightField_.signal_changed().connect([this] { read(); });
}

std::optional<std::uint32_t> DisplayOptions::width() const {
  // In fullscreen no size is given, even when the fields hold numbers: typing 1280 and then
  // switching fullscreen on yields nothing.
  return fullscreen() ? std::nullopt : width_;
}

std::optional<std::uint32_t> DisplayOptions::height() const {
  return fullscreen() ? std::nullopt : height_;
}

void DisplayOptions::onActivated(std::function<void()> activated) {
  // Both fields share one callback; the switch gets no activate hook.
  widthField_.signal_activate().connect(activated);
  heightField_.signal_activate().connect(activated);
}

void DisplayOptions::read() {
  width_ = dimensionOf(widthField_.get_text().raw(), kDefaultWidth);
  height_ = dimensionOf(heightField_.get_text().raw(), kDefaultHeight);
  // A field is marked only for its own number. "abc" falls back to the default and is not marked;
  // "0" or "99999" is.
  markRefused(widthField_, !width_);
  markRefused(heightField_, !height_);
  refused_.set_visible(!width_ || !height_);
  // Passing on to changed() lets the dialog re-check acceptable() after every edit.
  changed();
}

void DisplayOptions::changed() {
  // Turning fullscreen off again shows the numbers as they were.
  sizeRow_.set_visible(!fullscreen());
  if (changed_) changed_();
}

}  // namespace torvane::app::features::connection_dialogs
