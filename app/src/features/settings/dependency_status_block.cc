/*
 * Builds the System Dependencies section from the asynchronous dependency look-up: a failure text,
 * a spinner, or a list of rows made by depRow. The rows cover gcloud, the RDP, VNC and SQL client
 * counts, and SSHFS. Each row shows a mark whose colour separates installed, missing-required and
 * missing-optional tools, plus a status pill whose text comes from statusText. Only gcloud is
 * marked Required, and an inset separator sets it apart from the rest.
 */
#include "app/src/features/settings/dependency_status_block.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include <cstddef>
#include <optional>
#include <string>

#include "app/src/features/settings/settings_rows.h"
#include "platform/async/failure.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::settings {

using ui::tr;

namespace {

// Three cases: missing gives "Not Found", installed without a count gives "Installed", and a count
// gives a plural form, e.g. 2 becomes "2 Installed".
std::string statusText(bool installed, std::optional<std::size_t> count) {
  if (!installed) return tr("Not Found");
  if (!count) return tr("Installed");
  // TRANSLATORS: %1 is the number of client programs of this kind found on this computer.
  return ui::compose(ui::trn("%1 Installed", "%1 Installed", *count), {std::to_string(*count)});
}

// One tool's row, named "settings-dependency-" + `key`: its mark, label, "Required" pill and
// status pill. Managed.
Gtk::Box& depRow(const std::string& key, const std::string& label, bool installed,
                 std::optional<std::size_t> count = std::nullopt, bool required = false) {
  const std::string name = "settings-dependency-" + key;
  auto& row = ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10)), name);
  row.set_margin_top(2);
  row.set_margin_bottom(2);

  // Green whenever the tool is installed; a missing required tool is red, and a missing optional
  // one is grey.
  const char* markColour = installed ? "hue-green" : (required ? "hue-red" : "hue-grey");
  auto& mark =
      ui::makeIcon(installed ? "emblem-ok-symbolic" : "process-stop-symbolic", 18, markColour);
  row.pack_start(ui::named(mark, name + "-mark"), Gtk::PACK_SHRINK);

  auto& text = ui::styled(*Gtk::manage(new Gtk::Label(label)), "body");
  text.set_xalign(0);
  row.pack_start(text, Gtk::PACK_SHRINK);
  if (required) {
    // TRANSLATORS: the program is needed for the application to work.
    auto& pill = ui::makePill(tr("Required"), "filled hue-blue");
    row.pack_start(ui::named(pill, name + "-required"), Gtk::PACK_SHRINK);
  }

  auto& status = ui::makePill(statusText(installed, count),
                              installed ? "filled hue-green" : "filled hue-grey");
  // pack_end keeps the status pill at the right edge while the label stays on the left.
  row.pack_end(ui::named(status, name + "-status"), Gtk::PACK_SHRINK);
  return row;
}

}  // namespace

Gtk::Widget& buildDependencyStatus(
    const torvane::state::AsyncValue<state::DependencyStatus>& status) {
  const state::DependencyStatus* value = status.valueOrNull();
  // A value, if there is one, is shown even when an error is also present.
  if (value == nullptr && status.hasError()) {
    return makeFailureText(
        "settings-dependencies-error",
        // TRANSLATORS: %1 is the error message of why the needed programs could not be looked for.
        ui::compose(tr("Error checking dependencies: %1"), {async::printedForm(status.error())}));
  }
  if (value == nullptr) return makeCentredSpinner("settings-dependencies-loading");

  auto& rows =
      ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4)), "settings-dependencies");
  rows.pack_start(makeHint(tr("Status of tools used by the application:")), Gtk::PACK_SHRINK);
  rows.pack_start(depRow("gcloud", "gcloud CLI", value->gcloudInstalled, std::nullopt, true),
                  Gtk::PACK_SHRINK);
  auto& divider = *Gtk::manage(new Gtk::Separator());
  // Inset on both sides, unlike the full-width separators the dialog puts between sections.
  divider.set_margin_start(28);
  divider.set_margin_end(28);
  rows.pack_start(divider, Gtk::PACK_SHRINK);
  // A count of zero marks the client kind as missing and is still passed on, but statusText never
  // reads it in that case, so the pill says "Not Found".
  rows.pack_start(
      depRow("rdp", tr("RDP Clients"), value->rdpClientCount > 0, value->rdpClientCount),
      Gtk::PACK_SHRINK);
  rows.pack_start(
      depRow("vnc", tr("VNC Clients"), value->vncClientCount > 0, value->vncClientCount),
      Gtk::PACK_SHRINK);
  rows.pack_start(depRow("sql", tr("SQL Clients"), value->dbClientCount > 0, value->dbClientCount),
                  Gtk::PACK_SHRINK);
  // SSHFS has no count, so its pill reads only "Installed" or "Not Found".
  rows.pack_start(depRow("sshfs", "SSHFS", value->sshfsAvailable), Gtk::PACK_SHRINK);
  return rows;
}

}  // namespace torvane::app::features::settings
