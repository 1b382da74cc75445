/*
 * Lays out one snapshot as a card: a header row with a camera icon, the selectable name and a
 * status chip, then a wrapping row of facts, an optional description and the Restore and Delete
 * buttons. Every widget is named from "snapshot-" plus the snapshot's name, so "daily-1" gives
 * "snapshot-daily-1-restore". The card keeps no copy of the snapshot: the two callbacks are moved
 * into the buttons' signals, and the state the buttons show is fixed when the card is built, so a
 * change of busy state needs a new card.
 */
#include "app/src/features/snapshot_manager_dialog/snapshot_card.h"

#include <gtkmm/button.h>
#include <gtkmm/image.h>

#include <string>
#include <utility>

#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_formats.h"
#include "platform/ui/colour.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/wrap_box.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

using ui::tr;

// An icon and a text, one of the card's facts.
Gtk::Box& metaItem(const std::string& iconName, const std::string& text, const std::string& name) {
  // Gtk::manage hands these widgets to whichever container packs them, so the returned reference
  // is valid only once the caller adds it somewhere.
  auto& item = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_MENU);
  ui::addStyleClasses(icon, "secondary");
  item.pack_start(icon, Gtk::PACK_SHRINK);
  item.pack_start(ui::named(common::makeText(text, "small"), name), Gtk::PACK_SHRINK);
  return item;
}

}  // namespace

SnapshotCard::SnapshotCard(const GcpSnapshot& snapshot, bool busy, std::function<void()> onRestore,
                           std::function<void()> onDelete)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  const std::string prefix = "snapshot-" + snapshot.name;
  ui::named(*this, prefix);
  ui::addStyleClasses(*this, "tool-card");

  auto& top = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto& camera = *Gtk::manage(new Gtk::Image());
  camera.set_from_icon_name("camera-photo-symbolic", Gtk::ICON_SIZE_BUTTON);
  // The icon's colour comes from a fixed palette hue, not from the status.
  ui::addStyleClasses(camera, ui::hueClassOf(ui::palette::indigo));
  top.pack_start(camera, Gtk::PACK_SHRINK);
  // ELLIPSIZE_END cuts a long name in the header, while selection still copies the whole text.
  auto& name = common::makeText(ui::visibleText(snapshot.name), "bold monospace");
  name.set_ellipsize(Pango::ELLIPSIZE_END);
  ui::selectableText(name);
  top.pack_start(ui::named(name, prefix + "-name"), Gtk::PACK_EXPAND_WIDGET);
  auto& chip =
      common::makeText(ui::visibleText(snapshot.status),
                       ui::tintedChipClasses(snapshotStatusClass(snapshot.status)) + " small bold");
  top.pack_end(ui::named(chip, prefix + "-status"), Gtk::PACK_SHRINK);
  pack_start(top, Gtk::PACK_SHRINK);

  auto& facts = *Gtk::manage(new ui::WrapBox(16, 4));
  facts.add(
      metaItem("document-open-recent-symbolic",
               // TRANSLATORS: %1 is the date and time the snapshot was taken.
               ui::compose(tr("Created: %1"), {formatSnapshotTime(snapshot.creationTimestamp)}),
               prefix + "-created"));
  facts.add(metaItem("drive-harddisk-symbolic",
                     // TRANSLATORS: %1 is the size of the snapshotted disk in gigabytes.
                     ui::compose(tr("Disk: %1 GB"), {std::to_string(snapshot.diskSizeGb)}),
                     prefix + "-disk"));
  // A snapshot reporting no stored bytes shows no "Stored" fact at all, rather than "0 B".
  if (snapshot.storageBytes > 0) {
    facts.add(metaItem("package-x-generic-symbolic",
                       // TRANSLATORS: %1 is how much storage the snapshot takes, e.g. "1.2 GB".
                       ui::compose(tr("Stored: %1"), {formatStoredBytes(snapshot.storageBytes)}),
                       prefix + "-stored"));
  }
  facts.add(metaItem("drive-multidisk-symbolic",
                     // TRANSLATORS: %1 is the name of the disk the snapshot was taken of.
                     ui::compose(tr("Source: %1"), {ui::visibleText(snapshot.sourceDisk)}),
                     prefix + "-source"));
  pack_start(facts, Gtk::PACK_SHRINK);

  if (!snapshot.description.empty()) {
    // visibleLines keeps the description's line breaks, which wrapping then fits to the card's
    // width.
    auto& description = common::makeText(ui::visibleLines(snapshot.description), "secondary small");
    description.set_line_wrap(true);
    pack_start(ui::named(description, prefix + "-description"), Gtk::PACK_SHRINK);
  }

  auto& actions = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  actions.set_halign(Gtk::ALIGN_END);
  Gtk::Button& restore =
      common::labelledButton("document-revert-symbolic", tr("Restore disk"), prefix + "-restore");
  // Restore needs a READY snapshot; CREATING, FAILED and any other status leave it greyed.
  restore.set_sensitive(!busy && snapshot.status == "READY");
  restore.signal_clicked().connect(std::move(onRestore));
  actions.pack_start(restore, Gtk::PACK_SHRINK);
  Gtk::Button& remove =
      common::labelledButton("user-trash-symbolic", tr("Delete"), prefix + "-delete");
  // Red while it can be pressed, and greyed like any other button while it cannot.
  ui::addStyleClasses(remove, "destructive");
  // Delete is refused only while the snapshot is being created, so a FAILED snapshot can still be
  // deleted but not restored.
  remove.set_sensitive(!busy && snapshot.status != "CREATING");
  remove.signal_clicked().connect(std::move(onDelete));
  actions.pack_start(remove, Gtk::PACK_SHRINK);
  pack_start(actions, Gtk::PACK_SHRINK);
}

}  // namespace torvane::app::features::snapshot_manager_dialog
