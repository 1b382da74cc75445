/*
 * Builds the scrollable card shown while the cloud CLI is not installed. It holds an icon, a
 * title, an explanation, a framed set of install instructions with a selectable address, and two
 * buttons. "Open Instructions in Browser" hands the install page to the UrlOpener given to the
 * constructor, so a caller can replace the real browser launch. "Check Again" invalidates the
 * gcloud status provider, so its watchers see a freshly computed status. openInBrowser is the
 * default opener and passes the address on to common::openWithDesktop.
 */
#include "app/src/features/dashboard/cli_missing_card.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>
#include <gtkmm/stylecontext.h>

#include "app/src/features/common/exported_file.h"
#include "app/src/state/accounts/gcloud_status_provider.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {
namespace {

using ui::tr;

// Together with the margins this fixes the card's width: the column requests 520 - 2 × 32 = 456
// pixels, and the margins add 64 more.
constexpr int kCardWidth = 520;
constexpr int kMargin = 32;

// Wraps at about 60 characters and centres each line, so the card's paragraphs read as centred
// blocks.
Gtk::Label& centredText(const std::string& text, std::string_view classes = {}) {
  auto& label = ui::styled(*Gtk::manage(new Gtk::Label(text)), classes);
  label.set_line_wrap(true);
  label.set_max_width_chars(60);
  label.set_justify(Gtk::JUSTIFY_CENTER);
  return label;
}

Gtk::Button& makeButton(const std::string& text, const std::string& iconName,
                        const std::string& name) {
  auto& button = ui::named(*Gtk::manage(new Gtk::Button(text)), name);
  button.set_image(ui::makeIcon(iconName, 16));
  button.set_always_show_image(true);
  return button;
}

Gtk::Widget& makeInstructions() {
  auto& frame = *Gtk::manage(new Gtk::Frame());
  auto& box = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  box.set_border_width(16);
  box.pack_start(centredText(tr("Installation Instructions"), "bold"), Gtk::PACK_SHRINK);
  box.pack_start(centredText(tr("Please go to the following site and follow the instructions to "
                                "install the Google Cloud SDK for your operating system:")),
                 Gtk::PACK_SHRINK);
  auto& address = ui::named(centredText(kCliInstallPage, "bold hue-blue"), "cli-install-address");
  // Made selectable so the address can be copied when no browser opens.
  ui::selectableText(address);
  box.pack_start(address, Gtk::PACK_SHRINK);
  frame.add(box);
  return frame;
}

}  // namespace

void openInBrowser(const std::string& url) {
  common::openWithDesktop(url);
}

CliMissingCard::CliMissingCard(ScreenContext context, UrlOpener openUrl) {
  ui::named(*this, "cli-missing-card");
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16));
  column.set_halign(Gtk::ALIGN_CENTER);
  column.set_valign(Gtk::ALIGN_CENTER);
  column.set_margin_top(kMargin);
  column.set_margin_bottom(kMargin);
  column.set_margin_start(kMargin);
  column.set_margin_end(kMargin);
  // Height is left free (-1); the scrolled window scrolls vertically when the column is taller
  // than the space it gets.
  column.set_size_request(kCardWidth - 2 * kMargin, -1);

  column.pack_start(ui::makeIcon("network-offline-symbolic", 72, "hue-blue-grey"),
                    Gtk::PACK_SHRINK);
  column.pack_start(centredText(tr("Google Cloud CLI Required"), "title"), Gtk::PACK_SHRINK);
  column.pack_start(
      centredText(
          tr("Torvane requires the Google Cloud CLI (gcloud) to connect to your GCP resources."),
          "secondary"),
      Gtk::PACK_SHRINK);
  column.pack_start(makeInstructions(), Gtk::PACK_SHRINK);

  auto& buttons = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  buttons.set_halign(Gtk::ALIGN_CENTER);
  auto& open = makeButton(tr("Open Instructions in Browser"), "window-new-symbolic",
                          "open-instructions-button");
  // The opener is moved into the handler, which is then its only holder.
  open.signal_clicked().connect([openUrl = std::move(openUrl)] { openUrl(kCliInstallPage); });
  auto& checkAgain = makeButton(tr("Check Again"), "view-refresh-symbolic", "check-again-button");
  ui::addStyleClasses(checkAgain, "suggested-action");
  checkAgain.signal_clicked().connect(
      [&container = context.container] { container.invalidate(state::gcloudStatusProvider); });
  buttons.pack_start(open, Gtk::PACK_SHRINK);
  buttons.pack_start(checkAgain, Gtk::PACK_SHRINK);
  column.pack_start(buttons, Gtk::PACK_SHRINK);
  add(column);
}

}  // namespace torvane::app::features::dashboard
