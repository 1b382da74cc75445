// The display part of the connection dialogs: the "Fullscreen" switch, and the "Width" and
// "Height" fields under it while fullscreen is off.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace torvane::app::features::connection_dialogs {

// Named "<prefix>-fullscreen", "<prefix>-width" and "<prefix>-height"; "<prefix>-size-refused"
// says what a refused number must be.
class DisplayOptions : public Gtk::Box {
 public:
  explicit DisplayOptions(const std::string& prefix);

  // Each change of the switch or either field.
  void onChanged(std::function<void()> changed) { changed_ = std::move(changed); }
  // Enter in either field.
  void onActivated(std::function<void()> activated);

  bool fullscreen() const { return fullscreen_.get_active(); }
  // Nothing in fullscreen; else whole numbers from 1 to 16384, or the default for a text that is
  // no number.
  std::optional<std::uint32_t> width() const;
  std::optional<std::uint32_t> height() const;
  // False while a field holds a number out of range and fullscreen is off.
  bool acceptable() const { return fullscreen() || (width_ && height_); }

 private:
  void read();
  void changed();

  Gtk::Switch fullscreen_;
  Gtk::Box sizeRow_{Gtk::ORIENTATION_VERTICAL, 4};

  Gtk::Box widthColumn_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Box heightColumn_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Box fields_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Label widthCaption_;
  Gtk::Label heightCaption_;
  Gtk::Entry widthField_;
  Gtk::Entry heightField_;
  Gtk::Label refused_;
  std::optional<std::uint32_t> width_;
  std::optional<std::uint32_t> height_;
  std::function<void()> changed_;
};

}  // namespace torvane::app::features::connection_dialogs
