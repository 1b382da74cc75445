/*
 * Builds the serial console page: a toolbar with a port menu, a search field, auto-scroll and
 * auto-refresh toggles, and refresh, export and copy buttons, over a content area and a footer
 * with the fetch time and line count. The model's change callback, onFetched, rebuilds the line
 * list when new output arrives and asks the deferred renderer for a render. render updates the
 * toolbar state and footer, then swaps the content between the console view and an error, spinner
 * or no-data view. Search edits re-filter the existing console without a full render.
 */
#include "app/src/features/diagnostics_panel/serial_console_tab.h"

#include <gtkmm/menuitem.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/command_names.h"
#include "app/src/features/common/exported_file.h"
#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/common/utf8_text.h"
#include "app/src/features/diagnostics_panel/serial_export.h"
#include "app/src/services/date_time_fields.h"
#include "platform/async/failure.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/colour.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"
#include "torvane/schema/shell_words.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

using ui::tr;

// A failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;
// Looked for anywhere in the error text; when found, the page says logging is disabled and offers
// the command that turns it on.
constexpr char kDisabledMarker[] = "SERIAL_PORT_DISABLED";
// The fetch time is cut to this many characters before it is shown in the footer.
constexpr std::size_t kFetchedAtCharacters = 19;
// "Stays until dismissed": a new snackbar replaces it, or its action ends it.
constexpr std::chrono::hours kExportSnackbarDuration{24};

// The command that turns serial port logging on for the VM, ready to paste.
std::string enableCommand(const state::InstanceRef& vm) {
  // Each word is passed to shellLine separately, so the VM name, zone and project are words of
  // their own in the pasted command.
  return schema::shellLine({"gcloud", "compute", "instances", "add-metadata", vm.name,
                            "--zone=" + vm.zone, "--project=" + vm.projectId,
                            "--metadata=serial-port-logging-enable=TRUE"});
}

std::string portLabel(int port) {
  // Port 1 shows as "COM1".
  return "COM" + std::to_string(port);
}

void setIcon(Gtk::Button& button, const std::string& iconName) {
  button.set_image_from_icon_name(iconName, Gtk::ICON_SIZE_BUTTON);
}

// The same text serves as tooltip and accessible name, as these buttons show only an icon.
void setToolTip(Gtk::Widget& widget, const std::string& text) {
  widget.set_tooltip_text(text);
  widget.get_accessible()->set_name(text);
}

}  // namespace

SerialConsoleTab::SerialConsoleTab(ScreenContext context, state::InstanceRef vm)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      context_(context),
      vm_(std::move(vm)),
      model_(
          [projectId = vm_.projectId, zone = vm_.zone, name = vm_.name](
              int port, std::optional<std::int64_t> start) {
            // The lambda copies the project, zone and name; the port fits in a byte because the
            // model accepts only 1 to 4.
            return bridge::getSerialOutput(projectId, zone, name, static_cast<std::uint8_t>(port),
                                           start);
          },
          context.container.clock(), [this](bool newOutput) { onFetched(newOutput); }) {
  ui::named(*this, "serial-console-tab");
  common::keepTabMargins(*this);
  buildToolbar();
  pack_start(toolbar_, Gtk::PACK_SHRINK);
  content_.set_vexpand(true);
  pack_start(content_, Gtk::PACK_EXPAND_WIDGET);
  footer_.set_spacing(8);
  ui::addStyleClasses(fetchedAt_, "secondary small");
  ui::named(fetchedAt_, "serial-fetched-at");
  footer_.pack_start(fetchedAt_, Gtk::PACK_SHRINK);
  ui::addStyleClasses(lineCount_, "secondary small");
  ui::named(lineCount_, "serial-line-count");
  footer_.pack_end(lineCount_, Gtk::PACK_SHRINK);
  // Keeps show_all from showing the footer, whose visibility render sets from whether there is
  // output; its two labels are shown here so they appear whenever the footer does.
  footer_.set_no_show_all(true);
  fetchedAt_.show();
  lineCount_.show();
  pack_start(footer_, Gtk::PACK_SHRINK);
  render();
}

void SerialConsoleTab::buildToolbar() {
  toolbar_.set_spacing(4);
  toolbar_.pack_start(common::makeText(tr("Port: ")), Gtk::PACK_SHRINK);
  for (int port = 1; port <= kSerialPortCount; ++port) {
    auto& item = *Gtk::manage(new Gtk::MenuItem(portLabel(port)));
    ui::named(item, "serial-port-" + std::to_string(port));
    // Each item captures its own port number.
    item.signal_activate().connect([this, port] { model_.choosePort(port); });
    portMenu_.append(item);
  }
  portMenu_.show_all();
  port_.set_popup(portMenu_);
  ui::named(port_, "serial-port");
  toolbar_.pack_start(port_, Gtk::PACK_SHRINK);

  ui::hintField(search_, tr("Search logs…"), tr("Log search"));
  search_.set_hexpand(true);
  ui::named(search_, "serial-search");
  // Every edit filters at once, as the user types.
  search_.signal_changed().connect([this] {
    filter_ = search_.get_text();
    // Only the console is re-filtered; no full render is needed.
    renderConsole();
  });
  toolbar_.pack_start(search_, Gtk::PACK_EXPAND_WIDGET);

  for (Gtk::ToggleButton* toggle : {&autoScroll_, &autoRefresh_})
    toggle->set_relief(Gtk::RELIEF_NONE);
  setToolTip(autoScroll_, tr("Auto-scroll"));
  ui::named(autoScroll_, "serial-auto-scroll");
  autoScroll_.set_active(autoScrollOn_);
  autoScroll_.signal_toggled().connect([this] {
    autoScrollOn_ = autoScroll_.get_active();
    // Turning auto-scroll off also stops a scroll already under way.
    if (!autoScrollOn_ && console_) console_->stopScrolling();
    renderer_.request();
  });
  toolbar_.pack_start(autoScroll_, Gtk::PACK_SHRINK);
  ui::named(autoRefresh_, "serial-auto-refresh");
  autoRefresh_.signal_toggled().connect([this] {
    // The render that follows swaps the toggle's icon and tooltip.
    model_.setAutoRefresh(autoRefresh_.get_active());
    renderer_.request();
  });
  toolbar_.pack_start(autoRefresh_, Gtk::PACK_SHRINK);

  refresh_.set_relief(Gtk::RELIEF_NONE);
  setToolTip(refresh_, tr("Refresh"));
  ui::named(refresh_, "serial-refresh");
  refresh_.signal_clicked().connect([this] { model_.refresh(); });
  toolbar_.pack_start(refresh_, Gtk::PACK_SHRINK);

  export_.set_relief(Gtk::RELIEF_NONE);
  setIcon(export_, "folder-download-symbolic");
  setToolTip(export_, tr("Export logs"));
  ui::named(export_, "serial-export");
  export_.signal_clicked().connect([this] { exportLogs(); });
  toolbar_.pack_start(export_, Gtk::PACK_SHRINK);

  copy_.set_relief(Gtk::RELIEF_NONE);
  setIcon(copy_, "edit-copy-symbolic");
  setToolTip(copy_, tr("Copy to clipboard"));
  ui::named(copy_, "serial-copy");
  copy_.signal_clicked().connect([this] {
    // There is nothing to copy before any output arrives; the copied text has the same escaping
    // the console shows.
    const std::optional<SerialPortOutput>& output = model_.fetched().data;
    if (!output) return;
    common::copyToClipboard(ui::visibleLines(output->contents));
    ui::showSnackbar(context_.root, tr("Copied to clipboard"), ui::Tone::success);
  });
  toolbar_.pack_start(copy_, Gtk::PACK_SHRINK);
}

// New output replaces the line list and re-filters it into the console, which is made on first use
// and then kept across renders. A change with no new output and no data means the output was
// forgotten, e.g. after another port was chosen, so the old lines go too. A render is requested in
// every case.
void SerialConsoleTab::onFetched(bool newOutput) {
  if (newOutput) {
    lines_ = std::make_unique<SerialLines>(ui::visibleLines(model_.fetched().data->contents));
    if (!console_) console_ = std::make_unique<SerialConsoleView>();
    renderConsole();
    if (autoScrollOn_) console_->scrollToEndSoon();
  } else if (!model_.fetched().data) {
    // Another port: its output is yet to come.
    lines_.reset();
  }
  renderer_.request();
}

void SerialConsoleTab::render() {
  const SerialConsoleModel::Fetched& fetched = model_.fetched();
  const bool hasOutput = fetched.data.has_value();
  port_.set_label(portLabel(model_.port()));

  autoScroll_.set_image_from_icon_name(
      autoScrollOn_ ? "go-bottom-symbolic" : "format-justify-center-symbolic",
      Gtk::ICON_SIZE_BUTTON);
  // The accent class is set only while auto-scroll is on.
  ui::setStyleClass(*autoScroll_.get_image(), "accent-primary", autoScrollOn_);

  const bool refreshing = model_.autoRefresh();
  autoRefresh_.set_image_from_icon_name(
      refreshing ? "media-playback-pause-symbolic" : "emblem-synchronizing-symbolic",
      Gtk::ICON_SIZE_BUTTON);
  ui::setStyleClass(*autoRefresh_.get_image(), ui::hueClassOf(ui::palette::green), refreshing);
  setToolTip(autoRefresh_, refreshing ? tr("Stop auto-refresh") : tr("Auto-refresh (5s)"));

  common::showFetching(refresh_, fetched.loading, "view-refresh-symbolic");
  // Export and copy need output to act on.
  export_.set_sensitive(hasOutput);
  copy_.set_sensitive(hasOutput);

  renderContent();
  footer_.set_visible(hasOutput);
  if (hasOutput) {
    fetchedAt_.set_text(ui::compose(
        // TRANSLATORS: %1 is the date and time the console output was read.
        tr("Fetched: %1"),
        {common::firstCharacters(fetched.data->fetchedAt, kFetchedAtCharacters)}));
  }
}

void SerialConsoleTab::renderContent() {
  const SerialConsoleModel::Fetched& fetched = model_.fetched();
  // Empties the content area and destroys the previous non-console view; console_ is only removed,
  // so the same console view is packed again next time.
  for (Gtk::Widget* child : content_.get_children()) content_.remove(*child);
  other_.reset();
  // An error shows even over an older output.
  if (!fetched.error && fetched.data && console_) {
    content_.pack_start(*console_, Gtk::PACK_EXPAND_WIDGET);
    console_->show_all();
    return;
  }
  // Without console output, the view is chosen in this order: the error, a spinner while loading,
  // then "No data".
  Gtk::Widget* view = nullptr;
  if (fetched.error) {
    view = &errorView(*fetched.error);
  } else if (fetched.loading) {
    view = &common::centredSpinner("serial-loading");
  } else {
    view = &ui::named(*Gtk::manage(new Gtk::Label(tr("No data"))), "serial-no-data");
  }
  // The view is wrapped in a box owned by other_, so the next render can drop it.
  other_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  other_->pack_start(*view, Gtk::PACK_EXPAND_WIDGET);
  content_.pack_start(*other_, Gtk::PACK_EXPAND_WIDGET);
  other_->show_all();
}

void SerialConsoleTab::renderConsole() {
  // Nothing is drawn before the first output has arrived.
  if (!console_ || !lines_) return;
  // show returns how many lines passed the filter, and that count picks the plural form, e.g. 1
  // gives "1 line" and 12 under a filter give "12 lines (filtered)".
  const std::size_t shown = console_->show(*lines_, filter_);
  const std::string count = std::to_string(shown);
  lineCount_.set_text(
      filter_.empty()
          // TRANSLATORS: %1 is the number of console lines shown.
          ? ui::compose(ui::trn("%1 line", "%1 lines", shown), {count})
          // TRANSLATORS: %1 is the number of console lines that match the filter.
          : ui::compose(ui::trn("%1 line (filtered)", "%1 lines (filtered)", shown), {count}));
}

Gtk::Widget& SerialConsoleTab::errorView(const std::string& error) {
  const bool disabled = error.find(kDisabledMarker) != std::string::npos;
  auto& block = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12));
  ui::named(block, "serial-error");
  block.set_halign(Gtk::ALIGN_CENTER);
  block.set_valign(Gtk::ALIGN_CENTER);
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name("dialog-error-symbolic", Gtk::ICON_SIZE_DIALOG);
  ui::addStyleClasses(icon, ui::hueClassOf(ui::palette::red));
  block.pack_start(icon, Gtk::PACK_SHRINK);
  auto& title = common::makeText(
      disabled ? tr("Serial Port Logging Disabled") : tr("Error Loading Serial Output"), "title");
  title.set_halign(Gtk::ALIGN_CENTER);
  block.pack_start(ui::named(title, "serial-error-title"), Gtk::PACK_SHRINK);
  auto& text = *Gtk::manage(new ui::LimitedText(kFailureLines, true, 80));
  ui::named(text.summary(), "serial-error-text");
  ui::named(text.details(), "serial-error-text-details");
  ui::addStyleClasses(text.summary(), "secondary");
  text.summary().set_justify(Gtk::JUSTIFY_CENTER);
  ui::selectableText(text.summary());
  text.set_halign(Gtk::ALIGN_CENTER);
  common::showFailure(text, error);
  block.pack_start(text, Gtk::PACK_SHRINK);
  // A reason why no command can be given is asked for only when logging is disabled; when one
  // comes back, it is shown instead of the copy button.
  const std::optional<std::string> noCommand =
      disabled ? common::whyNoCommand({vm_.projectId, {vm_.name, vm_.zone}}) : std::nullopt;
  if (noCommand) {
    auto& said = common::makeText(*noCommand, "secondary", "serial-no-enable-command");
    said.set_line_wrap(true);
    said.set_max_width_chars(60);
    said.set_justify(Gtk::JUSTIFY_CENTER);
    said.set_halign(Gtk::ALIGN_CENTER);
    block.pack_start(said, Gtk::PACK_SHRINK);
  } else if (disabled) {
    Gtk::Button& enable = common::labelledButton("edit-copy-symbolic", tr("Copy Enable Command"),
                                                 "serial-copy-enable");
    enable.set_halign(Gtk::ALIGN_CENTER);
    enable.signal_clicked().connect([this] {
      common::copyToClipboard(enableCommand(vm_));
      ui::showSnackbar(context_.root, tr("Command copied to clipboard"), ui::Tone::success);
    });
    block.pack_start(enable, Gtk::PACK_SHRINK);
  }
  return block;
}

// Writes the shown output to a new file in the export folder, named from the VM and the clock's
// current local time.
void SerialConsoleTab::exportLogs() {
  const std::optional<SerialPortOutput>& output = model_.fetched().data;
  if (!output) return;
  // Declared outside the try so the success message and its Open action can use them.
  std::filesystem::path folder;
  std::filesystem::path path;
  try {
    folder = serialExportFolder();
    path = folder / serialExportFileName(vm_.name,
                                         services::localDateTime(context_.container.clock().now()));
    // As shown and copied: the VM's own escape sequences would run in a terminal that shows it.
    common::writeTextFile(path, ui::visibleLines(output->contents));
  } catch (...) {
    // Any failure in finding the folder, naming the file or writing it ends here with a failure
    // snackbar that carries the exception's printed form.
    common::showFailureSnackbar(
        context_.root,
        // TRANSLATORS: %1 is the error message of why the console output could not be saved.
        ui::compose(tr("Export failed: %1"), {async::printedForm(std::current_exception())}));
    return;
  }
  ui::SnackbarSpec done;
  // TRANSLATORS: %1 is the path of the written file.
  done.text = ui::compose(tr("Logs exported to: %1"), {path.string()});
  done.tone = ui::Tone::success;
  done.duration = kExportSnackbarDuration;
  // TRANSLATORS: opens the folder the log was exported to.
  done.action = ui::SnackbarAction{tr("Open"), [folder] {
                                     common::openWithDesktop(folder.string());
                                   }};
  ui::showSnackbar(context_.root, std::move(done));
}

}  // namespace torvane::app::features::diagnostics_panel
