#include "app/src/features/connectivity_doctor/doctor_check_tile.h"

#include <atkmm/object.h>
#include <gtkmm/box.h>
#include <gtkmm/image.h>

#include <string>
#include <utility>

#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/connectivity_doctor/doctor_labels.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/colour.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::connectivity_doctor {

using ui::tr;

namespace {

constexpr int kDetailLines = 6;

}  // namespace

DoctorCheckTile::DoctorCheckTile(const DoctorCheckResult& check, const std::string& name,
                                 const std::string& fixMeaning, std::function<void()> onCopyCommand,
                                 std::function<void()> onFix) {
  ui::named(*this, name);
  auto& header = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  const StatusMark mark = statusMark(check.status);
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name(mark.iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
  ui::addStyleClasses(icon, ui::hueClassOf(mark.hue));
  ui::named(icon, name + "-status");
  header.pack_start(icon, Gtk::PACK_SHRINK);
  auto& titles = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  titles.pack_start(
      ui::named(common::makeText(ui::visibleText(check.name), "medium"), name + "-name"),
      Gtk::PACK_SHRINK);
  // The message carries the cloud's values (a VM's status): one line, as it came to the eye.
  const std::string shownMessage = ui::visibleText(check.message);
  auto& message = common::makeText(shownMessage, "secondary small");
  message.set_ellipsize(Pango::ELLIPSIZE_END);
  message.set_lines(1);
  // The whole message is one step away: on the pointer, and in full once opened.
  message.set_tooltip_text(shownMessage);
  titles.pack_start(ui::named(message, name + "-message"), Gtk::PACK_SHRINK);
  // Read as one: the check, its result and what it found, as the eye takes them in.
  ui::nameControl(
      headerToggle(),
      // TRANSLATORS: A check of the connectivity doctor read aloud: %1 is the check's
      // name, %2 its result (Passed, Failed, …), %3 what it found.
      ui::compose(tr("%1: %2. %3"), {ui::visibleText(check.name), mark.word, shownMessage}));
  header.pack_start(titles, Gtk::PACK_EXPAND_WIDGET);
  header.pack_end(
      ui::named(common::makeText(std::to_string(check.durationMs) + "ms", "secondary small"),
                name + "-duration"),
      Gtk::PACK_SHRINK);
  setHeader(header);

  auto& body = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  body.set_margin_top(8);
  body.set_margin_start(36);
  if (check.details) {
    // What the CLI said in words; its own text under Details.
    ui::LimitedText& details = common::failureText(*check.details, kDetailLines, name + "-details");
    ui::addStyleClasses(details.summary(), "small");
    ui::selectableText(details.summary());
    body.pack_start(details, Gtk::PACK_SHRINK);
  }
  if (check.suggestion) {
    auto& line = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    auto& bulb = *Gtk::manage(new Gtk::Image());
    bulb.set_from_icon_name("dialog-information-symbolic", Gtk::ICON_SIZE_MENU);
    ui::addStyleClasses(bulb, ui::hueClassOf(ui::palette::amber));
    line.pack_start(bulb, Gtk::PACK_SHRINK);
    auto& suggestion = common::makeText(ui::visibleLines(*check.suggestion),
                                        ui::hueClassOf(ui::palette::amber) + " small");
    suggestion.set_line_wrap(true);
    ui::selectableText(suggestion);
    line.pack_start(ui::named(suggestion, name + "-suggestion"), Gtk::PACK_EXPAND_WIDGET);
    body.pack_start(line, Gtk::PACK_SHRINK);
  }
  if (check.command || check.fixAction) {
    auto& buttons = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    if (check.command) {
      Gtk::Button& copy =
          common::labelledButton("edit-copy-symbolic", tr("Copy Command"), name + "-copy");
      copy.signal_clicked().connect(std::move(onCopyCommand));
      buttons.pack_start(copy, Gtk::PACK_SHRINK);
    }
    if (check.fixAction) {
      fix_ = &common::labelledButton("applications-engineering-symbolic", tr("Fix"), name + "-fix");
      ui::fillWithAccent(*fix_, ui::Accent::primary);
      fix_->signal_clicked().connect(std::move(onFix));
      // What pressing it does, heard with the button.
      fix_->get_accessible()->set_description(fixMeaning);
      buttons.pack_start(*fix_, Gtk::PACK_SHRINK);
    }
    body.pack_start(ui::named(buttons, name + "-buttons"), Gtk::PACK_SHRINK);
  }
  setBody(body);
}

}  // namespace torvane::app::features::connectivity_doctor
