// The building blocks of the settings dialog's sections: headings, hints, titled radios and
// switch rows. Every widget returned is managed.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/switch.h>

#include <functional>
#include <string>
#include <string_view>

namespace torvane::app::features::settings {

// Bold, 16 px.
Gtk::Label& makeSectionHeading(const std::string& text);
// A wrapping line of secondary text in the size class `size` ("body" 13 px, "small" 12 px,
// "caption" 11 px).
Gtk::Label& makeHint(const std::string& text, std::string_view size = "body");

// A running spinner, centred, named `name`.
Gtk::Widget& makeCentredSpinner(const std::string& name);
// A failure shown in place of a section's content, 12 px, its words named `name` and its raw
// text under "Details".
Gtk::Widget& makeFailureText(const std::string& name, const std::string& shown);

// A title over a smaller secondary subtitle (size class `subtitleSize`); without a subtitle when
// it is empty. `title` may be followed on its line by `afterTitle`.
struct TitleBlock {
  Gtk::Box& box;
  Gtk::Label* subtitle;
};
TitleBlock makeTitleBlock(const std::string& title, const std::string& subtitle,
                          Gtk::Widget* afterTitle = nullptr,
                          std::string_view subtitleSize = "small");

// Radios of one group, any of which code may select, or none: a hidden member of the group takes
// the selection then. The radios are packed by the caller.
class RadioGroup {
 public:
  // The hidden member goes into `holder`.
  explicit RadioGroup(Gtk::Box& holder);

  // A radio named `name` whose label is `body`.
  Gtk::RadioButton& add(const std::string& name, Gtk::Widget& body);
  void selectNone() { none_->set_active(true); }

 private:
  Gtk::RadioButton::Group group_;
  Gtk::RadioButton* none_;
};

// Calls `onChosen` each time the user makes the radio the selected one of its group.
void onChosen(Gtk::RadioButton& radio, std::function<void()> onChosen);

// A title and subtitle with a switch at the end named `name`, showing `active`; `onToggled`
// gets each value the switch takes afterwards.
struct SwitchRow {
  Gtk::Box& row;
  Gtk::Switch& toggle;
};
SwitchRow makeSwitchRow(const std::string& name, const std::string& title,
                        const std::string& subtitle, bool active,
                        std::function<void(bool)> onToggled);

}  // namespace torvane::app::features::settings
