/*
 * Builds the managed widgets that make up the settings sections; each is made with Gtk::manage, so
 * the container it is packed into owns it and callers keep only references. RadioGroup holds one
 * radio group and a hidden member that takes the selection when code clears it. onChosen turns the
 * group's toggles into one call per choice, and makeSwitchRow puts a switch beside a title block
 * from makeTitleBlock.
 */
#include "app/src/features/settings/settings_rows.h"

#include <utility>

#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/tool_widgets.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::settings {
namespace {

// A failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;

}  // namespace

Gtk::Label& makeSectionHeading(const std::string& text) {
  auto& heading = ui::styled(*Gtk::manage(new Gtk::Label(text)), "section-heading");
  heading.set_xalign(0);
  return heading;
}

Gtk::Label& makeHint(const std::string& text, std::string_view size) {
  auto& hint = ui::styled(*Gtk::manage(new Gtk::Label(text)), "secondary");
  ui::addStyleClasses(hint, size);
  hint.set_xalign(0);
  hint.set_line_wrap(true);
  return hint;
}

Gtk::Widget& makeCentredSpinner(const std::string& name) {
  Gtk::Widget& spinning = common::spinner(24, name);
  spinning.set_halign(Gtk::ALIGN_CENTER);
  return spinning;
}

Gtk::Widget& makeFailureText(const std::string& name, const std::string& shown) {
  ui::LimitedText& failure = common::failureText(shown, kFailureLines, name);
  ui::addStyleClasses(failure.summary(), "small");
  return failure;
}

TitleBlock makeTitleBlock(const std::string& title, const std::string& subtitle,
                          Gtk::Widget* afterTitle, std::string_view subtitleSize) {
  auto& block = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto& titleLine = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto& titleLabel = *Gtk::manage(new Gtk::Label(title));
  titleLabel.set_xalign(0);
  titleLine.pack_start(titleLabel, Gtk::PACK_SHRINK);
  if (afterTitle != nullptr) titleLine.pack_start(*afterTitle, Gtk::PACK_SHRINK);
  block.pack_start(titleLine, Gtk::PACK_SHRINK);
  // Stays null when subtitle is empty, so makeTitleBlock("Light", "") returns a block with only
  // its title line and a null subtitle; callers must check it before they change its text.
  Gtk::Label* subtitleShown = nullptr;
  if (!subtitle.empty()) {
    auto& subtitleLabel = ui::styled(*Gtk::manage(new Gtk::Label(subtitle)), "secondary");
    ui::addStyleClasses(subtitleLabel, subtitleSize);
    subtitleLabel.set_xalign(0);
    subtitleLabel.set_line_wrap(true);
    block.pack_start(subtitleLabel, Gtk::PACK_SHRINK);
    subtitleShown = &subtitleLabel;
  }
  return {block, subtitleShown};
}

// group_ is declared before none_, so the group exists when the hidden radio joins it. As the
// group's first member, the hidden radio starts selected, and radios added later start unselected.
RadioGroup::RadioGroup(Gtk::Box& holder) : none_(Gtk::manage(new Gtk::RadioButton(group_))) {
  // Keeps a show_all() on the holder from showing the hidden radio.
  none_->set_no_show_all(true);
  none_->hide();
  holder.pack_start(*none_, Gtk::PACK_SHRINK);
}

Gtk::RadioButton& RadioGroup::add(const std::string& name, Gtk::Widget& body) {
  auto& radio = ui::named(*Gtk::manage(new Gtk::RadioButton(group_)), name);
  radio.add(body);
  return radio;
}

void onChosen(Gtk::RadioButton& radio, std::function<void()> chosen) {
  // toggled fires for the radio that loses the selection as well as for the one that gains it; the
  // get_active check lets only the newly selected radio call chosen.
  radio.signal_toggled().connect([&radio, chosen = std::move(chosen)] {
    if (radio.get_active()) chosen();
  });
}

SwitchRow makeSwitchRow(const std::string& name, const std::string& title,
                        const std::string& subtitle, bool active,
                        std::function<void(bool)> onToggled) {
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  row.pack_start(makeTitleBlock(title, subtitle).box, Gtk::PACK_EXPAND_WIDGET);
  auto& toggle = ui::named(*Gtk::manage(new Gtk::Switch()), name);
  toggle.set_valign(Gtk::ALIGN_CENTER);
  // The property signal also fires when code calls set_active later, so a caller that shows stored
  // values afterwards must keep onToggled from storing them again.
  toggle.set_active(active);
  ui::nameControl(toggle, title);
  // Connected after the value is shown, so showing it calls nothing.
  toggle.property_active().signal_changed().connect(
      [&toggle, onToggled = std::move(onToggled)] { onToggled(toggle.get_active()); });
  row.pack_end(toggle, Gtk::PACK_SHRINK);
  return {row, toggle};
}

}  // namespace torvane::app::features::settings
