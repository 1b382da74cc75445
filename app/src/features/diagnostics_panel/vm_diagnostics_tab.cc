/*
 * Shows one VM's diagnostics record as read-only cards. The constructor starts a fetch for the
 * instance and renders at once. Each fetch update asks the deferred renderer for another render.
 * render swaps in a fresh page holding a spinner, an error with Retry, the cards, or "No data",
 * depending on the fetch state. cards stacks a Refresh button and the status, guest agent,
 * network, disk and optional label cards in a vertical scroller. Each card is an InfoCard: a
 * header with icon and title, a divider, then label and value rows, with startBlock separating
 * repeated items such as interfaces or disks.
 */
#include "app/src/features/diagnostics_panel/vm_diagnostics_tab.h"

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include <optional>
#include <string>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/instance_status_word.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/diagnostics_panel/diagnostics_formats.h"
#include "platform/ui/colour.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/wrap_box.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

using ui::tr;

// Passed to every row's infoRow, so all cards share one label column.
constexpr int kLabelColumn = 120;
// A failure's words in a few lines; its raw text is under "Details".
constexpr int kFailureLines = 4;

// One card: a header with its icon and title, a divider, then its rows.
class InfoCard : public Gtk::Box {
 public:
  // name becomes the card's widget name and the prefix of its icon's and title's names, such as
  // "vm-status-card-icon".
  InfoCard(const std::string& iconName, const std::string& iconClass, const std::string& title,
           const std::string& name)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
    ui::addStyleClasses(*this, "tool-card");
    ui::named(*this, name);
    auto& header = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    auto& icon = *Gtk::manage(new Gtk::Image());
    icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_LARGE_TOOLBAR);
    // An empty iconClass leaves the icon without a colour class.
    if (!iconClass.empty()) ui::addStyleClasses(icon, iconClass);
    ui::named(icon, name + "-icon");
    header.pack_start(icon, Gtk::PACK_SHRINK);
    header.pack_start(ui::named(common::makeText(title, "bold"), name + "-title"),
                      Gtk::PACK_SHRINK);
    pack_start(header, Gtk::PACK_SHRINK);
    pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
  }

  // A grey label in its column, then the value, which wraps and may carry a colour class. Every
  // value is one line (a name, a status, a time): a line break in it is shown, never drawn as
  // a row of its own.
  void row(const std::string& label, const std::string& value, const std::string& name,
           const std::string& valueClass = {}) {
    // The value passes through visibleText before it is shown.
    Gtk::Box& line = common::infoRow(label, ui::visibleText(value), name, kLabelColumn,
                                     {"tool-row-label"}, {"medium"});
    // The row's last child is its value, so the colour class lands on the value, not on the grey
    // label.
    if (!valueClass.empty()) ui::addStyleClasses(*line.get_children().back(), valueClass);
    pack_start(line, Gtk::PACK_SHRINK);
  }

  void optionalRow(const std::string& label, const std::optional<std::string>& value,
                   const std::string& name) {
    // A missing value gives no row at all, not an empty one.
    if (value) row(label, *value, name);
  }

  // From the second block on, a divider and a gap come first.
  void startBlock(std::size_t index, const std::string& heading, const std::string& name) {
    if (index > 0) {
      auto& divider = *Gtk::manage(new Gtk::Separator());
      divider.set_margin_top(12);
      pack_start(divider, Gtk::PACK_SHRINK);
    }
    // heading_ keeps the newest block's header box so that heading() can add widgets beside the
    // block's title. heading() may only be called after a startBlock.
    heading_ = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    heading_->pack_start(ui::named(common::makeText(ui::visibleText(heading), "bold"), name),
                         Gtk::PACK_SHRINK);
    pack_start(*heading_, Gtk::PACK_SHRINK);
  }

  Gtk::Box& heading() { return *heading_; }

 private:
  // Only a pointer; once packed, the box belongs to the card.
  Gtk::Box* heading_ = nullptr;
};

Gtk::Widget& statusCard(const VmDiagnostics& d) {
  auto& card = *Gtk::manage(
      new InfoCard("computer-symbolic", "accent-primary", tr("Instance Status"), "vm-status-card"));
  // The status word's colour class comes from instanceStatusColour through hueClassOf.
  card.row(tr("Status"), common::instanceStatusWord(d.status), "vm-status",
           ui::hueClassOf(instanceStatusColour(d.status)));
  card.row(tr("Machine Type"), d.machineType, "vm-machine-type");
  card.row(tr("Zone"), d.zone, "vm-zone");
  card.row(tr("Project"), d.projectId, "vm-project");
  // Labels are paired with pointers into d, so the three optional timestamps share one loop. names
  // is matched to them by index.
  const std::pair<std::string, const std::optional<std::string>*> times[] = {
      {tr("Created"), &d.creationTimestamp},
      {tr("Last Started"), &d.lastStartTimestamp},
      {tr("Last Stopped"), &d.lastStopTimestamp}};
  const char* names[] = {"vm-created", "vm-last-started", "vm-last-stopped"};
  for (std::size_t i = 0; i < std::size(times); ++i) {
    // Absent timestamps give no row; present ones are shown through formatDiagnosticsTime.
    if (*times[i].second)
      card.row(times[i].first, formatDiagnosticsTime(**times[i].second), names[i]);
  }
  return card;
}

Gtk::Widget& guestAgentCard(const GuestAgentStatus& agent) {
  // reporting picks a green check or an orange warning, and the status value below uses the same
  // colour.
  auto& card = *Gtk::manage(
      new InfoCard(agent.reporting ? "object-select-symbolic" : "dialog-warning-symbolic",
                   ui::hueClassOf(agent.reporting ? ui::palette::green : ui::palette::orange),
                   tr("Guest Agent"), "guest-agent-card"));
  card.row(tr("Status"), agent.reporting ? tr("Reporting") : tr("Not Reporting"),
           "guest-agent-status",
           ui::hueClassOf(agent.reporting ? ui::palette::green : ui::palette::orange));
  card.optionalRow(tr("OS Type"), agent.osType, "guest-agent-os-type");
  card.optionalRow(tr("OS Version"), agent.osVersion, "guest-agent-os-version");
  card.optionalRow(tr("Last Heartbeat"), agent.lastHeartbeat, "guest-agent-heartbeat");
  // The explanatory note appears only when the agent is not reporting.
  if (!agent.reporting) {
    auto& note = common::makeText(tr("The guest agent may not be installed or running."),
                                  ui::hueClassOf(ui::palette::orange) + " small");
    note.set_line_wrap(true);
    card.pack_start(ui::named(note, "guest-agent-note"), Gtk::PACK_SHRINK);
  }
  return card;
}

Gtk::Widget& networkCard(const wire::List<NetworkInterface>& interfaces) {
  auto& card = *Gtk::manage(new InfoCard("network-wired-symbolic", "accent-primary",
                                         tr("Network Interfaces"), "network-card"));
  // A null list is read as empty, leaving a card with only its header.
  const std::vector<NetworkInterface> none;
  const std::vector<NetworkInterface>& all = interfaces ? *interfaces : none;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const NetworkInterface& nic = all[i];
    // Widget names count from 1: the second interface is "nic-2", with rows such as
    // "nic-2-network".
    const std::string name = "nic-" + std::to_string(i + 1);
    // TRANSLATORS: A network interface of the VM; %1 is its number, from 1.
    card.startBlock(i, ui::compose(tr("Interface %1"), {std::to_string(i + 1)}), name);
    card.row(tr("Network"), nic.network, name + "-network");
    card.optionalRow(tr("Subnetwork"), nic.subnetwork, name + "-subnetwork");
    card.optionalRow(tr("Internal IP"), nic.internalIp, name + "-internal-ip");
    // TRANSLATORS: the VM has no external IP address.
    card.row(tr("External IP"), nic.externalIp.value_or(tr("None")), name + "-external-ip",
             nic.externalIp ? "" : "secondary");
    // TRANSLATORS: a network interface's network service tier (premium or standard).
    card.optionalRow(tr("Tier"), nic.tier, name + "-tier");
  }
  return card;
}

Gtk::Widget& disksCard(const wire::List<DiskStatus>& disks) {
  auto& card = *Gtk::manage(
      new InfoCard("drive-harddisk-symbolic", "accent-primary", tr("Disks"), "disks-card"));
  const std::vector<DiskStatus> none;
  const std::vector<DiskStatus>& all = disks ? *disks : none;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const DiskStatus& disk = all[i];
    // Disk widgets are named after the disk, so every row of a disk shares its "disk-" prefix.
    const std::string name = "disk-" + disk.name;
    card.startBlock(i, disk.name, name);
    // The Boot chip goes into the heading box that startBlock just made, beside the disk's name.
    if (disk.boot) {
      card.heading().pack_start(
          ui::named(common::makeText(
                        // TRANSLATORS: marks the disk the VM starts from.
                        tr("Boot"),
                        ui::tintedChipClasses(ui::hueClassOf(ui::palette::lightBlue)) + " caption"),
                    name + "-boot"),
          Gtk::PACK_SHRINK);
    }
    // TRANSLATORS: a disk's type (standard, balanced, SSD).
    card.optionalRow(tr("Type"), disk.type, name + "-type");
    // The size row appears only when a size is known; the number is printed whole, followed by
    // "GB".
    if (disk.sizeGb) {
      card.row(tr("Size"),
               // TRANSLATORS: %1 is a disk's size in gigabytes.
               ui::compose(tr("%1 GB"), {std::to_string(*disk.sizeGb)}), name + "-size");
    }
    // TRANSLATORS: a disk's access mode (read-write or read-only).
    card.row(tr("Mode"), disk.mode, name + "-mode");
    // Auto-delete always shows, as Yes or No.
    card.row(tr("Auto-delete"), disk.autoDelete ? tr("Yes") : tr("No"), name + "-auto-delete");
  }
  return card;
}

Gtk::Widget& labelsCard(const wire::List<wire::StringPair>& labels) {
  auto& card = *Gtk::manage(
      // TRANSLATORS: the VM's key-value labels in the cloud.
      new InfoCard("view-list-bullet-symbolic", "accent-primary", tr("Labels"), "labels-card"));
  auto& chips = *Gtk::manage(new ui::WrapBox(8, 8));
  // The list is dereferenced without a check; cards calls this only when labels is set and not
  // empty.
  for (const wire::StringPair& label : *labels) {
    chips.add(
        common::makeText(ui::visibleText(label.first) + ": " + ui::visibleText(label.second),
                         ui::tintedChipClasses(ui::hueClassOf(ui::palette::blue)) + " small"));
  }
  card.pack_start(chips, Gtk::PACK_SHRINK);
  return card;
}

}  // namespace

// fetch comes before render, so the first render already sees the state of the fetch just started.
VmDiagnosticsTab::VmDiagnosticsTab(ScreenContext, state::InstanceRef vm)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), vm_(std::move(vm)) {
  ui::named(*this, "vm-diagnostics-tab");
  fetch();
  render();
}

void VmDiagnosticsTab::fetch() {
  // The instance is identified by the project, zone and name held in vm_.
  fetch_.start(bridge::getInstanceDiagnostics(vm_.projectId, vm_.zone, vm_.name));
}

void VmDiagnosticsTab::render() {
  const common::NewestFetch<VmDiagnostics>::State& state = fetch_.state();
  // The previous page is taken out of the box first. Resetting page_ below then frees it, since
  // page_ owns it.
  if (page_) remove(*page_);
  page_ = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  Gtk::Widget* view = nullptr;
  // loading is tested first, so whenever it is set the spinner wins over any error or data.
  if (state.loading) {
    view = &common::centredSpinner("vm-diagnostics-loading");
  } else if (state.error) {
    // TRANSLATORS: %1 is the error message of why the VM's diagnostics could not be loaded.
    ui::LimitedText& text = common::failureText(ui::compose(tr("Error: %1"), {*state.error}),
                                                kFailureLines, "vm-diagnostics-error-text");
    // The summary is shown in red and made selectable, so the message can be copied.
    ui::addStyleClasses(text.summary(), ui::hueClassOf(ui::palette::red));
    ui::selectableText(text.summary());
    Gtk::Button& retry =
        common::labelledButton("view-refresh-symbolic", tr("Retry"), "vm-diagnostics-retry");
    // Retry only starts a new fetch; the fetch's callback then requests the render that replaces
    // this view.
    retry.signal_clicked().connect([this] { fetch(); });
    view = &common::centredMessage("dialog-error-symbolic", ui::hueClassOf(ui::palette::red),
                                   {&text, &retry}, "vm-diagnostics-error");
  } else if (state.data) {
    view = &cards(*state.data);
  } else {
    // Reached when the fetch is neither loading nor failed and holds no data.
    view = &ui::named(*Gtk::manage(new Gtk::Label(tr("No data"))), "vm-diagnostics-no-data");
  }
  page_->pack_start(*view, Gtk::PACK_EXPAND_WIDGET);
  pack_start(*page_, Gtk::PACK_EXPAND_WIDGET);
  // show_all is needed because the page's widgets are all new and start hidden.
  page_->show_all();
}

Gtk::Widget& VmDiagnosticsTab::cards(const VmDiagnostics& diagnostics) {
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  // Never scrolls sideways; scrolls down only when the cards are taller than the tab.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16));
  ui::named(column, "vm-diagnostics-cards");
  common::keepTabMargins(column);
  auto& refresh =
      common::labelledButton("view-refresh-symbolic", tr("Refresh"), "vm-diagnostics-refresh");
  refresh.set_relief(Gtk::RELIEF_NONE);
  refresh.set_halign(Gtk::ALIGN_END);
  // Refresh refetches in place of the shown cards, as Retry does for an error.
  refresh.signal_clicked().connect([this] { fetch(); });
  column.pack_start(refresh, Gtk::PACK_SHRINK);
  column.pack_start(statusCard(diagnostics), Gtk::PACK_SHRINK);
  column.pack_start(guestAgentCard(diagnostics.guestAgent), Gtk::PACK_SHRINK);
  column.pack_start(networkCard(diagnostics.networkInterfaces), Gtk::PACK_SHRINK);
  column.pack_start(disksCard(diagnostics.disks), Gtk::PACK_SHRINK);
  // The labels card is left out when there are no labels. The other cards always appear, even with
  // empty lists.
  if (diagnostics.labels && !diagnostics.labels->empty()) {
    column.pack_start(labelsCard(diagnostics.labels), Gtk::PACK_SHRINK);
  }
  scroller->add(column);
  return *scroller;
}

}  // namespace torvane::app::features::diagnostics_panel
