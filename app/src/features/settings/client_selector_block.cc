/*
 * Builds the RDP and VNC client choosers from one template. Each public builder fills a ClientKind
 * with its names, texts and icon, then hands it to buildClientSelector along with the known-client
 * array, the install look-up, the preference, and the label and description functions.
 * buildClientSelector turns the look-up into one of four results: a failure text, a spinner, a
 * warning card, or radios whose bodies come from makeClientBody. Clients that are not installed
 * still get a radio, but it is greyed out and cannot be picked. The choose callback is connected
 * only after the preferred radio is set, so building the section fires nothing.
 */
#include "app/src/features/settings/client_selector_block.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "app/src/bridge/api/rdp_client.h"
#include "app/src/bridge/api/vnc_client.h"
#include "app/src/features/settings/settings_rows.h"
#include "app/src/features/settings/settings_texts.h"
#include "platform/async/failure.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::settings {

using ui::tr;

namespace {

// What differs between the RDP and the VNC section.
struct ClientKind {
  // Leads every widget name in the section and ends with a dash, because suffixes are appended
  // directly, e.g. "settings-rdp-" gives "settings-rdp-loading".
  std::string namePrefix;
  // Put in front of the printed error; the prefix carries its own trailing space.
  std::string failurePrefix;
  std::string emptyText;
  std::string hint;
  std::string iconName;
  // The hue class of an installed client's icon.
  std::string installedHue;
};

// A warning banner that replaces the radios when the look-up finds no client at all; the text
// wraps because the install suggestions are long.
Gtk::Widget& makeNoClientCard(const std::string& name, const std::string& text) {
  auto& card = ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12)), name);
  ui::addStyleClasses(card, "banner filled tone-warning");
  card.pack_start(ui::makeIcon("dialog-warning-symbolic", 20), Gtk::PACK_SHRINK);
  auto& label = *Gtk::manage(new Gtk::Label(text));
  label.set_xalign(0);
  label.set_line_wrap(true);
  card.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
  return card;
}

Gtk::Widget& makeClientBody(const ClientKind& kind, const std::string& name,
                            const std::string& label, const std::string& description,
                            bool installed) {
  auto& body = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  // An installed client's icon takes the kind's hue; a missing client's icon gets the secondary
  // class instead.
  body.pack_start(ui::makeIcon(kind.iconName, 20, installed ? kind.installedHue : "secondary"),
                  Gtk::PACK_SHRINK);
  // Only missing clients get a pill, named after the radio plus "-not-installed"; installed ones
  // pass no chip to the title block.
  Gtk::Widget* chip = nullptr;
  if (!installed) {
    chip = &ui::named(ui::makePill(tr("Not Installed"), "hue-grey regular-weight"),
                      name + "-not-installed");
  }
  const std::string subtitle = installed ? description : tr("Install this client to use it");
  body.pack_start(makeTitleBlock(label, subtitle, chip).box, Gtk::PACK_EXPAND_WIDGET);
  return body;
}

template <class Client, std::size_t N>
Gtk::Widget& buildClientSelector(const ClientKind& kind, const std::array<Client, N>& clients,
                                 const torvane::state::AsyncValue<std::vector<Client>>& installed,
                                 Client preferred, std::string (*labelOf)(Client),
                                 std::string (*descriptionOf)(Client),
                                 std::function<void(Client)> choose) {
  // A value takes precedence over an error: the failure is shown only when there is no value at
  // all.
  const std::vector<Client>* found = installed.valueOrNull();
  if (found == nullptr && installed.hasError()) {
    return makeFailureText(kind.namePrefix + "error",
                           kind.failurePrefix + async::printedForm(installed.error()));
  }
  if (found == nullptr) return makeCentredSpinner(kind.namePrefix + "loading");
  if (found->empty()) return makeNoClientCard(kind.namePrefix + "none", kind.emptyText);

  auto& block = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  block.pack_start(makeHint(kind.hint), Gtk::PACK_SHRINK);
  RadioGroup group(block);
  std::vector<std::pair<Gtk::RadioButton*, Client>> radios;
  for (Client client : clients) {
    // Each known client is checked against the installed list, so unknown installed entries are
    // never shown and missing ones still get a radio.
    const bool isInstalled = std::find(found->begin(), found->end(), client) != found->end();
    const std::string name = kind.namePrefix + std::string(valueName(client));
    Gtk::RadioButton& radio = group.add(
        name, makeClientBody(kind, name, labelOf(client), descriptionOf(client), isInstalled));
    // A missing client stays in the list but cannot be picked; the preferred one is still set
    // active even when it is missing.
    radio.set_sensitive(isInstalled);
    if (client == preferred) radio.set_active(true);
    block.pack_start(radio, Gtk::PACK_SHRINK);
    radios.emplace_back(&radio, client);
  }
  // Connected once the preferred client is shown, so showing it chooses nothing.
  for (const auto& [radio, client] : radios) {
    // Each handler keeps its own copy of the client, so the loop's binding going out of scope does
    // not matter.
    onChosen(*radio, [choose, client = client] { choose(client); });
  }

  // A symbolic icon rather than an emoji, which needs a colour-emoji font to show at all.
  auto& tipRow = ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6)),
                           kind.namePrefix + "tip");
  auto& bulb = ui::makeIcon("dialog-information-symbolic", 14);
  bulb.set_valign(Gtk::ALIGN_START);
  ui::addStyleClasses(bulb, "secondary");
  tipRow.pack_start(bulb, Gtk::PACK_SHRINK);
  auto& tip =
      *Gtk::manage(new Gtk::Label(tr("Tip: If your preferred client is unavailable, the "
                                     "app will automatically try other installed clients.")));
  tip.set_xalign(0);
  tip.set_line_wrap(true);
  ui::addStyleClasses(tip, "italic small secondary");
  tipRow.pack_start(tip, Gtk::PACK_EXPAND_WIDGET);
  tipRow.set_margin_top(4);
  block.pack_start(tipRow, Gtk::PACK_SHRINK);
  return block;
}

}  // namespace

Gtk::Widget& buildRdpClientSelector(
    const torvane::state::AsyncValue<std::vector<RdpClientType>>& installed,
    RdpClientType preferred, std::function<void(RdpClientType)> choose) {
  // The fields follow ClientKind's order: name prefix, failure prefix, empty text, hint, icon,
  // installed hue.
  const ClientKind kind{"settings-rdp-",
                        tr("Error detecting RDP clients: "),
                        tr("No RDP clients detected. Please install one of: Remmina, FreeRDP, "
                           "KRDC, or GNOME Connections."),
                        tr("Select your preferred RDP client:"),
                        "preferences-desktop-remote-desktop-symbolic",
                        "hue-blue"};
  return buildClientSelector(kind, kRdpClientTypeValues, installed, preferred,
                             bridge::rdpClientLabel, getClientDescription, std::move(choose));
}

Gtk::Widget& buildVncClientSelector(
    const torvane::state::AsyncValue<std::vector<VncClientType>>& installed,
    VncClientType preferred, std::function<void(VncClientType)> choose) {
  const ClientKind kind{
      "settings-vnc-",
      tr("Error detecting VNC clients: "),
      tr("No VNC clients detected. Please install one of: Remmina, TigerVNC, KRDC, or Vinagre."),
      tr("Select your preferred VNC client:"),
      "video-display-symbolic",
      "hue-green"};
  return buildClientSelector(kind, kVncClientTypeValues, installed, preferred,
                             bridge::vncClientLabel, getVncClientDescription, std::move(choose));
}

}  // namespace torvane::app::features::settings
