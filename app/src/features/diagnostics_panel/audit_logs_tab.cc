/*
 * Builds the audit logs page: a toolbar for the period, the this-instance filter and a refresh
 * button, above a content area rebuilt on every change. The toolbar's handlers only call the
 * model, whose change callback asks the deferred renderer for a render; render then swaps in a
 * fresh content box. The content shows, in this order of precedence, the fetch error, a spinner
 * while nothing has arrived yet, an empty-range message, or a scrolling list with one expandable
 * tile per entry.
 */
#include "app/src/features/diagnostics_panel/audit_logs_tab.h"

#include <gtkmm/image.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/expandable_tile.h"
#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/diagnostics_panel/diagnostics_formats.h"
#include "platform/ui/colour.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

using ui::tr;

// Looked for anywhere in the error text; when found, the error title says permission was denied
// instead of naming a general loading failure.
constexpr char kPermissionMarker[] = "PERMISSION_DENIED";
// Passed to infoRow as the label column width of every detail row.
constexpr int kDetailLabelColumn = 100;
// A failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;

// Labels the period ids offered in kAuditPeriodHours; any other count, 168 included, falls to the
// default and reads "7 days".
std::string periodLabel(std::uint32_t hours) {
  switch (hours) {
    case 1:
      return tr("1 hour");
    case 6:
      return tr("6 hours");
    case 24:
      return tr("24 hours");
    case 72:
      return tr("3 days");
    default:
      return tr("7 days");
  }
}

// What a detail row holds: a one-line value (a name, a severity) shows its line breaks escaped;
// only a text of lines by nature (a status's message, a request) keeps them.
enum class Shape { line, lines };

// Packs a small label-value row at its natural height; the shape picks which visible-text form the
// value goes through.
void detailRow(Gtk::Box& details, const std::string& label, const std::string& value,
               const std::string& name, Shape shape = Shape::line) {
  const std::string shown =
      shape == Shape::lines ? ui::visibleLines(value) : ui::visibleText(value);
  details.pack_start(common::infoRow(label, shown, name, kDetailLabelColumn, {"small"}, {"small"}),
                     Gtk::PACK_SHRINK);
}

// Builds one entry's tile: a header with a severity-tinted method icon, the method name and a
// time-and-account subtitle, and a body of detail rows. The index makes every widget name unique,
// e.g. the third entry's title is "audit-entry-2-title".
Gtk::Widget& entryTile(const AuditLogEntry& entry, std::size_t index) {
  const std::string name = "audit-entry-" + std::to_string(index);
  const std::string severity = ui::hueClassOf(auditSeverityColour(entry.severity));
  auto& tile = *Gtk::manage(new common::ExpandableTile());
  ui::named(tile, name);

  auto& header = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name(auditMethodIcon(entry.methodName), Gtk::ICON_SIZE_LARGE_TOOLBAR);
  icon.set_pixel_size(18);
  ui::addStyleClasses(icon, ui::tintedChipClasses(severity) + " tool-badge");
  ui::named(icon, name + "-icon");
  header.pack_start(icon, Gtk::PACK_SHRINK);
  auto& titles = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto& title = common::makeText(
      ui::visibleText(entry.methodName.value_or(tr("Unknown operation"))), "medium");
  title.set_ellipsize(Pango::ELLIPSIZE_END);
  titles.pack_start(ui::named(title, name + "-title"), Gtk::PACK_SHRINK);
  auto& subtitle = common::makeText(
      ui::visibleText(formatAuditTime(entry.timestamp) + " - " +
                      // TRANSLATORS: who made a change when the log names no account.
                      entry.principal.value_or(tr("System"))),
      "secondary small");
  subtitle.set_ellipsize(Pango::ELLIPSIZE_END);
  titles.pack_start(ui::named(subtitle, name + "-subtitle"), Gtk::PACK_SHRINK);
  header.pack_start(titles, Gtk::PACK_EXPAND_WIDGET);
  tile.setHeader(header);

  auto& details = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  details.set_margin_top(8);
  details.set_margin_start(44);
  detailRow(details, tr("Severity"), entry.severity, name + "-severity");
  detailRow(details, tr("Resource"), entry.resourceName.value_or(tr("N/A")), name + "-resource");
  detailRow(details, tr("Resource Type"), entry.resourceType, name + "-resource-type");
  detailRow(details, tr("Log"), entry.logName, name + "-log");
  // The status row exists only when there is a status code; a message, when present, follows it,
  // e.g. code 7 with a message gives "7 - " and then the message.
  if (entry.statusCode) {
    std::string status = std::to_string(*entry.statusCode);
    if (entry.statusMessage) status += " - " + *entry.statusMessage;
    detailRow(details, tr("Status"), status, name + "-status", Shape::lines);
  }
  // TRANSLATORS: the API request an audit log entry records.
  if (entry.request)
    detailRow(details, tr("Request"), *entry.request, name + "-request", Shape::lines);
  tile.setBody(details);
  return tile;
}

}  // namespace

// vm_ is initialised before model_, and the fetch lambda copies the project id. The model fetches
// inside its own constructor, and its callback reaches renderer_, which is declared before model_
// and so is already built.
AuditLogsTab::AuditLogsTab(ScreenContext, state::InstanceRef vm)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      vm_(std::move(vm)),
      model_(
          [projectId = vm_.projectId](std::optional<std::string> instanceName,
                                      std::uint32_t hours) {
            return bridge::getInstanceAuditLogs(projectId, std::move(instanceName), hours);
          },
          vm_.name, [this](bool) { renderer_.request(); }) {
  ui::named(*this, "audit-logs-tab");
  common::keepTabMargins(*this);
  buildToolbar();
  pack_start(toolbar_, Gtk::PACK_SHRINK);
  render();
}

void AuditLogsTab::buildToolbar() {
  toolbar_.set_spacing(8);
  toolbar_.pack_start(common::makeText(tr("Last: ")), Gtk::PACK_SHRINK);
  for (std::uint32_t hours : kAuditPeriodHours)
    period_.append(std::to_string(hours), periodLabel(hours));
  // Set before the changed handler is connected, so selecting the initial period does not start a
  // second fetch.
  period_.set_active_id(std::to_string(model_.hours()));
  period_.get_accessible()->set_name(tr("Last: "));
  ui::named(period_, "audit-period");
  period_.signal_changed().connect([this] {
    // Ids are the decimal hour counts appended above, so stoul reads them back exactly.
    model_.chooseHours(static_cast<std::uint32_t>(std::stoul(period_.get_active_id().raw())));
  });
  toolbar_.pack_start(period_, Gtk::PACK_SHRINK);

  thisInstanceOnly_.set_label(tr("This instance only"));
  // Also set before its handler is connected, for the same reason.
  thisInstanceOnly_.set_active(model_.thisInstanceOnly());
  thisInstanceOnly_.set_margin_start(8);
  ui::named(thisInstanceOnly_, "audit-this-instance-only");
  thisInstanceOnly_.signal_toggled().connect(
      [this] { model_.setThisInstanceOnly(thisInstanceOnly_.get_active()); });
  toolbar_.pack_start(thisInstanceOnly_, Gtk::PACK_SHRINK);

  refresh_.set_relief(Gtk::RELIEF_NONE);
  refresh_.get_accessible()->set_name(tr("Refresh"));
  refresh_.set_tooltip_text(tr("Refresh"));
  ui::named(refresh_, "audit-refresh");
  refresh_.signal_clicked().connect([this] { model_.refresh(); });
  toolbar_.pack_end(refresh_, Gtk::PACK_SHRINK);
}

// Drops the previous content box from the page and packs a new one built from the current fetch
// state; content_ owns it, so the old box is destroyed when it is replaced.
void AuditLogsTab::render() {
  const AuditLogsModel::Fetched& fetched = model_.fetched();
  common::showFetching(refresh_, fetched.loading, "view-refresh-symbolic");
  if (content_) remove(*content_);
  content_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  content_->pack_start(contentView(), Gtk::PACK_EXPAND_WIDGET);
  pack_start(*content_, Gtk::PACK_EXPAND_WIDGET);
  content_->show_all();
}

Gtk::Widget& AuditLogsTab::contentView() {
  const AuditLogsModel::Fetched& fetched = model_.fetched();
  // True only when the fetched list is present, set and not empty.
  const bool hasEntries = fetched.data && *fetched.data && !(*fetched.data)->empty();
  // An error wins over any list left from an earlier fetch.
  if (fetched.error) {
    const bool denied = fetched.error->find(kPermissionMarker) != std::string::npos;
    auto& title = common::makeText(
        denied ? tr("Permission Denied") : tr("Error Loading Audit Logs"), "title");
    ui::named(title, "audit-error-title");
    ui::LimitedText& text = common::failureText(*fetched.error, kFailureLines, "audit-error-text");
    ui::addStyleClasses(text.summary(), "secondary");
    ui::selectableText(text.summary());
    return common::centredMessage("dialog-error-symbolic", ui::hueClassOf(ui::palette::red),
                                  {&title, &text}, "audit-error");
  }
  // The spinner shows only before any list has arrived; a refetch leaves the older entries on
  // screen.
  if (fetched.loading && !fetched.data) {
    return common::centredSpinner("audit-loading");
  }
  if (!hasEntries) {
    auto& text =
        common::makeText(tr("No audit logs found in the selected time range"), "secondary");
    return common::centredMessage("document-open-recent-symbolic", "secondary", {&text},
                                  "audit-empty");
  }
  auto& scroller = *Gtk::manage(new Gtk::ScrolledWindow());
  // Scrolls vertically only; the tiles keep to the page's width.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& list = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  ui::named(list, "audit-entries");
  list.set_margin_top(8);
  list.set_margin_bottom(8);
  list.set_margin_start(8);
  list.set_margin_end(8);
  std::size_t index = 0;
  for (const AuditLogEntry& entry : **fetched.data) {
    list.pack_start(entryTile(entry, index++), Gtk::PACK_SHRINK);
  }
  scroller.add(list);
  return scroller;
}

}  // namespace torvane::app::features::diagnostics_panel
