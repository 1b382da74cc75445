/*
 * Builds the About dialog's content as one vertical column and shows it. The column holds a header
 * (logo, product name, edition chip and build text), a one-line description, a banner explaining
 * the edition scheme and the list of what is new. It is wrapped in a scroller with a capped
 * height. showAboutDialog hands the scroller to the dialog host with a single Close button and
 * spawns the dialog as a detached task, so the caller does not wait. Every widget is created
 * through Gtk::manage, so each container owns its children and the whole tree goes with the
 * scroller.
 */
#include "app/src/features/dashboard/about_dialog.h"

#include <glibmm/markup.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include "app/src/features/common/app_logo.h"
#include "app/src/features/common/edition_chip.h"
#include "app/src/features/common/edition_texts.h"
#include "platform/async/future.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {
namespace {

using ui::tr;

// Width requested for the column; its height is left free (-1) and is limited by the scroller
// instead.
constexpr int kContentWidth = 460;
constexpr int kLogoPixels = 52;
// Beyond this height the content scrolls vertically instead of making the dialog taller.
constexpr int kMaxContentHeight = 520;

Gtk::Widget& makeHeader() {
  auto& header = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 14));
  header.pack_start(common::makeAppLogo(kLogoPixels), Gtk::PACK_SHRINK);
  auto& titles = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  titles.set_valign(Gtk::ALIGN_CENTER);
  titles.pack_start(ui::named(ui::wrappedLabel("Torvane", "title-large"), "about-product-name"),
                    Gtk::PACK_SHRINK);
  auto& versions = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  versions.pack_start(common::editionChip("edition-chip"), Gtk::PACK_SHRINK);
  auto& build = ui::wrappedLabel(common::buildText(), "monospace caption secondary");
  // The build text stays on one line beside the edition chip instead of wrapping like the other
  // labels.
  build.set_line_wrap(false);
  versions.pack_start(ui::named(build, "about-build"), Gtk::PACK_SHRINK);
  titles.pack_start(versions, Gtk::PACK_SHRINK);
  header.pack_start(titles, Gtk::PACK_SHRINK);
  return header;
}

Gtk::Widget& makeEditionsBox() {
  auto& box =
      ui::styled(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6)), "banner tone-neutral");
  auto& heading = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  heading.pack_start(ui::makeIcon("x-office-calendar-symbolic", 16), Gtk::PACK_SHRINK);
  heading.pack_start(ui::wrappedLabel(tr("TRV Editions — CalVer"), "bold"), Gtk::PACK_SHRINK);
  box.pack_start(heading, Gtk::PACK_SHRINK);
  const std::string scheme =
      tr("Editions follow a half-year cadence (YYH#):\n  • 26H1 — First half of 2026\n  • 26H2 — "
         "Second half of 2026 (current)\nBuilds provide continuous fixes between editions.");
  auto& lines = ui::named(ui::wrappedLabel(scheme, "small"), "about-editions");
  // Half a line between lines, as a line height of 1.5 would give.
  lines.set_markup("<span line_height=\"1.5\">" + Glib::Markup::escape_text(scheme) + "</span>");
  box.pack_start(lines, Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget& makeNews() {
  auto& news = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  news.pack_start(ui::wrappedLabel(tr("What's new in Edition 26H2:"), "bold"), Gtk::PACK_SHRINK);
  const std::string lines[] = {
      tr("• VM Labels display & label-based search"),
      tr("• Suspend/Resume VM state"),
      tr("• OS Login & Windows VM auto-detection"),
      tr("• Global Tunnel Manager + Auto-Reconnect"),
      tr("• Multi-account & Project Explorer"),
      tr("• Connectivity Doctor (10 diagnostic checks)"),
      tr("• SSHFS Mount, Database Clients, Windows Credentials"),
  };
  // Each line becomes its own label, packed in the order of the array.
  for (const std::string& line : lines) news.pack_start(ui::wrappedLabel(line), Gtk::PACK_SHRINK);
  return news;
}

}  // namespace

void showAboutDialog(ScreenContext context) {
  auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16));
  column.set_size_request(kContentWidth, -1);
  column.pack_start(makeHeader(), Gtk::PACK_SHRINK);
  column.pack_start(
      ui::wrappedLabel(tr("A native tool to simplify Google Cloud IAP connections on Linux.")),
      Gtk::PACK_SHRINK);
  column.pack_start(makeEditionsBox(), Gtk::PACK_SHRINK);
  column.pack_start(makeNews(), Gtk::PACK_SHRINK);

  auto& scroller = *Gtk::manage(new Gtk::ScrolledWindow());
  // Never scrolls sideways, since the column has a fixed width; it scrolls vertically only when
  // needed.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The dialog takes the column's natural height up to kMaxContentHeight, so short content shows
  // no empty space or scrollbar.
  scroller.set_propagate_natural_height(true);
  scroller.set_max_content_height(kMaxContentHeight);
  scroller.add(column);

  ui::DialogSpec<bool> spec;
  spec.frame.name = "about-dialog";
  spec.frame.accessibleName = tr("About");
  spec.frame.content = &scroller;
  // The only button closes the dialog; since the spawned future is never awaited here, the result
  // value it carries is not read.
  spec.buttons.push_back({tr("Close"), true, ui::Accent::none, "about-close"});
  // The spec is moved into the dialog, and the task label names it in async reports; nothing here
  // waits for the dialog to close.
  async::spawn(ui::showDialog(context.root, std::move(spec)), "about dialog");
}

}  // namespace torvane::app::features::dashboard
