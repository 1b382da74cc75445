/*
 * Builds one list row for a history entry: an avatar and a type pill coloured by
 * connectionTypeStyle, the instance name, a "project • zone" line and how long ago the entry was
 * made, measured against the `now` the caller passes. A row whose instance is found ends in a play
 * button; any other row ends in an error icon with a tooltip. The button and activation of the row
 * both lead to connectAgain, which calls the given callback only for a found row.
 */
#include "app/src/features/history/history_row.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <string>
#include <utility>

#include "app/src/features/history/connection_type_style.h"
#include "app/src/features/history/time_ago.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::history {
namespace {

// The avatar shows the style's icon, filled with the hue class of its colour, so it matches the
// pill in the title line.
Gtk::Widget& avatar(const ConnectionTypeStyle& style) {
  return ui::makeAvatar(style.iconName, "filled " + ui::hueClassOf(style.colour));
}

// A stored name or place, as it came from the cloud.
Gtk::Label& ellipsized(const std::string& text) {
  // The text goes through ui::visibleText before it is shown, and a long name is cut at its end
  // with an ellipsis rather than widening the row.
  auto& label = *Gtk::manage(new Gtk::Label(ui::visibleText(text)));
  label.set_xalign(0);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  return label;
}

Gtk::Widget& titleLine(const state::ConnectionHistoryEntry& entry,
                       const ConnectionTypeStyle& style) {
  auto& line = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  line.pack_start(ellipsized(entry.instanceName), Gtk::PACK_EXPAND_WIDGET);
  // The pill keeps its natural size at the end, while the name takes the rest of the line and
  // ellipsizes first.
  line.pack_end(ui::makePill(entry.typeLabel(), ui::hueClassOf(style.colour)), Gtk::PACK_SHRINK);
  return line;
}

Gtk::Widget& subtitleLine(const state::ConnectionHistoryEntry& entry,
                          std::chrono::system_clock::time_point now) {
  auto& line = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  // Project and zone share one small label, for example "my-project • europe-west1-b".
  Gtk::Label& place = ui::styled(ellipsized(entry.projectId + " • " + entry.zone), "small");
  line.pack_start(place, Gtk::PACK_EXPAND_WIDGET);
  // The age is measured against the caller's `now`, not the current time, so rows built in one
  // render all use the same instant.
  auto& ago = ui::styled(*Gtk::manage(new Gtk::Label(formatTimeAgo(entry.timestamp, now))),
                         "tiny secondary");
  line.pack_end(ago, Gtk::PACK_SHRINK);
  return line;
}

}  // namespace

HistoryRow::HistoryRow(const state::ConnectionHistoryEntry& entry, bool found,
                       std::chrono::system_clock::time_point now,
                       std::function<void()> onConnectAgain)
    : found_(found), onConnectAgain_(std::move(onConnectAgain)) {
  // The key is computed once and names the row, its play button and its not-found icon.
  const std::string key = entry.uniqueKey();
  ui::named(*this, "history-row-" + key);
  // A not-found row cannot be activated, and connectAgain checks found_ again for callers that
  // reach it another way.
  set_activatable(found);
  set_selectable(false);

  const ConnectionTypeStyle style = connectionTypeStyle(entry.connectionType);
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  row.set_margin_start(8);
  row.set_margin_end(8);
  row.set_margin_top(6);
  row.set_margin_bottom(6);
  row.pack_start(avatar(style), Gtk::PACK_SHRINK);
  auto& lines = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  lines.pack_start(titleLine(entry, style), Gtk::PACK_SHRINK);
  lines.pack_start(subtitleLine(entry, now), Gtk::PACK_SHRINK);
  row.pack_start(lines, Gtk::PACK_EXPAND_WIDGET);

  if (found) {
    auto& play = *Gtk::manage(new Gtk::Button());
    ui::named(play, "connect-again-" + key);
    play.set_image(ui::makeIcon("media-playback-start-symbolic", 18));
    play.set_relief(Gtk::RELIEF_NONE);
    ui::nameItemControl(play, ui::tr("Connect again"), ui::visibleText(entry.instanceName));
    play.set_valign(Gtk::ALIGN_CENTER);
    play.signal_clicked().connect([this] { connectAgain(); });
    row.pack_end(play, Gtk::PACK_SHRINK);
  } else {
    Gtk::Image& missing = ui::makeIcon("dialog-error-symbolic", 18, "secondary");
    ui::named(missing, "not-found-" + key);
    missing.set_tooltip_text(ui::tr("VM not found in current projects"));
    missing.set_valign(Gtk::ALIGN_CENTER);
    row.pack_end(missing, Gtk::PACK_SHRINK);
  }
  add(row);
}

void HistoryRow::connectAgain() {
  // Nothing happens for a not-found row or when no callback was given.
  if (found_ && onConnectAgain_) onConnectAgain_();
}

}  // namespace torvane::app::features::history
