/*
 * Builds and keeps up to date a scrolling page about one VM: a header, the action grid with a
 * pulsing progress bar, resource chips, flag chips, labels and one health card per live tunnel.
 * The constructor subscribes to the tunnel table, the projects' lists and language changes. List
 * changes go through follow, which stores the newer record and rebuilds the page only when what is
 * shown would change. buildPage deletes and recreates every widget, so the raw pointers into the
 * page (actions_, progress_, tunnels_, cards_) hold only until the next rebuild. The action
 * group's facts drive the buttons and the progress bar, and showFacts ignores them until the first
 * build.
 */
#include "app/src/features/workspace/overview/overview_tab.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/button.h>

#include <chrono>

#include "app/src/features/common/instance_status_word.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/instance_actions/disabled_reason.h"
#include "app/src/features/instance_actions/instance_action_group.h"
#include "app/src/features/workspace/overview/resource_values.h"
#include "app/src/features/workspace/overview/tunnel_health_card.h"
#include "app/src/state/colors/resource_colors.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/colour.h"
#include "platform/ui/language_change.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/wrap_box.h"

namespace torvane::app::features::workspace {
namespace {

// The busy bar moves one step every 100 ms, ten pulses a second.
constexpr std::chrono::milliseconds kPulse{100};

// The box is managed, so the container it is packed into owns and frees it.
Gtk::Box& makeRow(int spacing) {
  return *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, spacing));
}

Gtk::Box& makeColumn(int spacing) {
  return *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing));
}

// A small icon with its title, heading a box.
Gtk::Box& makeBoxHeading(const std::string& iconName, const std::string& title) {
  Gtk::Box& row = makeRow(8);
  row.pack_start(ui::makeIcon(iconName, 18), Gtk::PACK_SHRINK);
  row.pack_start(common::makeText(title, "bold"), Gtk::PACK_SHRINK);
  return row;
}

// A column with a small icon and caption on top and the value below in bold monospace; the value
// label carries the widget name, so each figure can be found by name.
Gtk::Widget& makeResourceChip(const std::string& iconName, const std::string& caption,
                              const std::string& value, const std::string& name) {
  Gtk::Box& chip = ui::styled(makeColumn(4), "resource-chip");
  Gtk::Box& top = makeRow(4);
  top.pack_start(ui::makeIcon(iconName, 14, "secondary-text"), Gtk::PACK_SHRINK);
  top.pack_start(common::makeText(caption, "caption secondary"), Gtk::PACK_SHRINK);
  chip.pack_start(top, Gtk::PACK_SHRINK);
  chip.pack_start(common::makeText(value, "bold monospace", name), Gtk::PACK_SHRINK);
  return chip;
}

Gtk::Widget& makeFlagChip(const std::string& iconName, const std::string& text,
                          const std::string& hue, const std::string& name) {
  // The hue names a style class for both the chip and its icon; "green" gives "hue-green".
  Gtk::Box& chip = ui::styled(makeRow(4), "overview-chip tinted hue-" + hue);
  chip.pack_start(ui::makeIcon(iconName, 14, "hue-" + hue), Gtk::PACK_SHRINK);
  chip.pack_start(common::makeText(text, "", name), Gtk::PACK_SHRINK);
  return chip;
}

// Every cloud-supplied string goes through visibleText before it is shown: the name, project id,
// machine type, zone and status word.
Gtk::Widget& makeHeader(const state::ProjectAwareInstance& instance) {
  Gtk::Box& header = makeRow(16);
  header.pack_start(ui::makeIcon("computer-symbolic", 48, "secondary-text"), Gtk::PACK_SHRINK);
  Gtk::Box& lines = makeColumn(4);
  Gtk::Label& name = common::makeText(ui::visibleText(instance.instance.name),
                                      "title-large semibold", "overview-name");
  // The name can be selected so that it can be copied.
  ui::selectableText(name);
  lines.pack_start(name, Gtk::PACK_SHRINK);
  Gtk::Box& project = makeRow(6);
  // The dot's colour comes from the project id.
  Gtk::Widget& dot = ui::makeDot(10, state::projectColor(instance.projectId), false);
  dot.set_valign(Gtk::ALIGN_CENTER);
  project.pack_start(dot, Gtk::PACK_SHRINK);
  project.pack_start(
      common::makeText(ui::visibleText(instance.projectId), "small secondary", "overview-project"),
      Gtk::PACK_SHRINK);
  lines.pack_start(project, Gtk::PACK_SHRINK);
  Gtk::Box& place = makeRow(8);
  place.pack_start(common::makeText(ui::visibleText(instance.instance.machineType),
                                    "overview-machine-type", "overview-machine-type"),
                   Gtk::PACK_SHRINK);
  place.pack_start(
      common::makeText(ui::visibleText(instance.instance.zone) + "  •  " +
                           ui::visibleText(common::instanceStatusWord(instance.instance.status)),
                       "small", "overview-zone-status"),
      Gtk::PACK_SHRINK);
  lines.pack_start(place, Gtk::PACK_SHRINK);
  header.pack_start(lines, Gtk::PACK_EXPAND_WIDGET);
  return header;
}

Gtk::Widget& makeResources(const GcpInstance& instance) {
  Gtk::Box& box = ui::styled(makeColumn(10), "overview-box tinted hue-blue");
  box.pack_start(makeBoxHeading("drive-harddisk-symbolic", ui::tr("Instance Resources")),
                 Gtk::PACK_SHRINK);
  Gtk::Box& chips = makeRow(8);
  // Homogeneous, so the three expanding chips each get a third of the row's width.
  chips.set_homogeneous(true);
  chips.pack_start(
      makeResourceChip("system-run-symbolic", "CPU", cpuValue(instance.cpuCount), "resource-cpu"),
      Gtk::PACK_EXPAND_WIDGET);
  chips.pack_start(makeResourceChip("media-flash-symbolic", "RAM", memoryValue(instance.memoryMb),
                                    "resource-ram"),
                   Gtk::PACK_EXPAND_WIDGET);
  chips.pack_start(makeResourceChip("drive-harddisk-symbolic", ui::tr("Disk"),
                                    diskValue(instance.diskGb), "resource-disk"),
                   Gtk::PACK_EXPAND_WIDGET);
  box.pack_start(chips, Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget& makeLabels(const GcpInstance& instance) {
  Gtk::Box& box = ui::styled(makeColumn(8), "overview-box tinted hue-grey");
  ui::named(box, "overview-labels");
  // TRANSLATORS: the VM's key-value labels in the cloud.
  box.pack_start(makeBoxHeading("view-list-bullet-symbolic", ui::tr("Labels")), Gtk::PACK_SHRINK);
  auto& chips = *Gtk::manage(new ui::WrapBox(6, 6));
  // Dereferences labels without a check; buildPage calls this only when labels is set and not
  // empty.
  for (const auto& [key, value] : *instance.labels) {
    Gtk::Label& chip = common::makeText(ui::visibleText(key) + ": " + ui::visibleText(value),
                                        "overview-chip monospace resource-chip");
    ui::selectableText(chip);
    chips.add(chip);
  }
  box.pack_start(chips, Gtk::PACK_SHRINK);
  return box;
}

}  // namespace

// instance_ is declared before actionGroup_, so it is already set when the group is created from
// it. The group's callback sends each triggered action to run.
OverviewTab::OverviewTab(ScreenContext context, const state::WorkspaceSession& session)
    : context_(context),
      instance_(session.instance),
      actionGroup_(instance_actions::InstanceActionGroup::create(
          context.container, instance_, instance_actions::ActionPlace::overview,
          [this](const instance_actions::InstanceAction& action) { run(action); })) {
  ui::named(*this, "overview-body");
  // Registered under the shared prefix so that buttons whose action names carry it reach this
  // group.
  insert_action_group(instance_actions::kInstanceActionPrefix, actionGroup_);
  actionGroup_->signalFactsChanged().connect(sigc::mem_fun(*this, &OverviewTab::showFacts));
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  // Runs before the first build, so the page starts from the newest record and gone state; page_
  // is still null here, so follow does not rebuild.
  follow(context_.container.read(state::multiProjectProvider));
  buildPage();
  // The subscriptions start after buildPage, because showTunnels writes into cards_, which exists
  // only once the page is built.
  tunnelsSubscription_ =
      context_.container.watch(state::activeConnectionsProvider,
                               [this](const state::TunnelTable& table) { showTunnels(table); });
  instancesSubscription_ = context_.container.watch(
      state::multiProjectProvider,
      [this](const state::MultiProjectState& projects) { follow(projects); });
  // Translated texts are fixed when the page is built, so a language change rebuilds it.
  ui::onLanguageChanged(*this, [this] { rebuildInPlace(); });
}

OverviewTab::~OverviewTab() {
  // Marks the tab gone first, so actions still waiting see it closed; the timer is reset because
  // its callback touches progress_.
  alive_.markGone();
  pulsing_.reset();
}

void OverviewTab::rebuildInPlace() {
  // A new page starts scrolled to the top, so the old offset is read before the rebuild and put
  // back after it.
  const double scrolled = scroller_.get_vadjustment()->get_value();
  buildPage();
  scroller_.get_vadjustment()->set_value(scrolled);
}

void OverviewTab::follow(const state::MultiProjectState& projects) {
  const state::ListedInstance listed =
      projects.listedInstance(instance_.projectId, instance_.instance.zone, name());
  // An unknown listing means the lists cannot say yet whether the VM exists, so nothing changes.
  if (!listed.known) return;
  const bool gone = !listed.record;
  // No rebuild when the gone state is unchanged and either the VM is still gone or showsAlike
  // judges the new record to look the same.
  if (gone == gone_ && (gone || instance_actions::showsAlike(instance_.instance, *listed.record)))
    return;
  gone_ = gone;
  // A vanished VM keeps its last record, which the page shows under the "gone" banner.
  if (listed.record) instance_.instance = *listed.record;
  // The action group is updated first, so the facts read during the rebuild match the record
  // shown.
  actionGroup_->follow(instance_.instance, gone_);
  // page_ is null only during construction, where buildPage runs next anyway.
  if (page_ != nullptr) rebuildInPlace();
}

void OverviewTab::buildPage() {
  // page_ is not managed, so after detaching it from the scroller it is deleted by hand; its
  // managed children go with it.
  if (page_ != nullptr) {
    scroller_.remove();
    delete page_;
  }
  // Cleared because the old list describes the old cards. If it still equalled the current
  // tunnels, the showTunnels call below would take the times-only branch and leave the new cards_
  // empty.
  shownTunnels_.clear();
  cardWidgets_.clear();
  // The old timer pulses the old progress_, which is about to be replaced.
  pulsing_.reset();

  page_ = new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16);
  page_->set_border_width(24);
  const GcpInstance& vm = instance_.instance;
  if (gone_) {
    auto& gone = *Gtk::manage(new ui::Banner(ui::Tone::warning));
    ui::named(gone, "overview-gone");
    // TRANSLATORS: %1 is the VM's name, %2 the id of its project.
    gone.setText(ui::compose(ui::tr("%1 no longer exists in %2. This page shows it as last seen."),
                             {ui::visibleText(vm.name), ui::visibleText(instance_.projectId)}));
    page_->pack_start(gone, Gtk::PACK_SHRINK);
  }
  page_->pack_start(makeHeader(instance_), Gtk::PACK_SHRINK);
  // The actions come right under the header, so that however many tunnels and labels follow they
  // are on screen when the tab opens.
  page_->pack_start(common::makeText(ui::tr("Actions"), "section-heading semibold"),
                    Gtk::PACK_SHRINK);
  actions_ = Gtk::manage(new ui::WrapBox(8, 8));
  page_->pack_start(*actions_, Gtk::PACK_SHRINK);
  progress_ = Gtk::manage(new Gtk::ProgressBar());
  ui::named(*progress_, "overview-progress");
  // Kept out of show_all below; showProgress alone decides whether the bar is visible.
  progress_->set_no_show_all(true);
  page_->pack_start(*progress_, Gtk::PACK_SHRINK);
  page_->pack_start(makeResources(vm), Gtk::PACK_SHRINK);
  // The flags row appears only when at least one flag applies.
  if (vm.osLogin || vm.isWindows) {
    Gtk::Box& flags = makeRow(8);
    if (vm.osLogin) {
      flags.pack_start(makeFlagChip("security-high-symbolic", "OS Login", "green", "flag-os-login"),
                       Gtk::PACK_SHRINK);
    }
    if (vm.isWindows) {
      flags.pack_start(makeFlagChip("computer-symbolic", "Windows", "blue", "flag-windows"),
                       Gtk::PACK_SHRINK);
    }
    page_->pack_start(flags, Gtk::PACK_SHRINK);
  }
  if (vm.labels && !vm.labels->empty()) page_->pack_start(makeLabels(vm), Gtk::PACK_SHRINK);

  tunnels_ = &makeColumn(8);
  ui::named(*tunnels_, "overview-tunnels");
  tunnels_->pack_start(common::makeText(ui::tr("Active Tunnels"), "section-heading semibold"),
                       Gtk::PACK_SHRINK);
  cards_ = &makeColumn(10);
  tunnels_->pack_start(*cards_, Gtk::PACK_SHRINK);
  // Like the progress bar, the section stays hidden through show_all; show_all_children then shows
  // its heading and cards box, so only the section's own visibility is left, and showTunnels sets
  // that.
  tunnels_->set_no_show_all(true);
  page_->pack_start(*tunnels_, Gtk::PACK_SHRINK);

  scroller_.add(*page_);
  page_->show_all();
  tunnels_->show_all_children();
  // Fills the fresh page from the current tunnel table and action facts.
  showTunnels(context_.container.read(state::activeConnectionsProvider));
  showActions(actionGroup_->facts());
  showProgress(actionGroup_->facts().busy);
}

void OverviewTab::showTunnels(const state::TunnelTable& table) {
  const std::vector<state::TunnelTable::Entry> tunnels =
      instance_actions::tunnelsOfInstance(table, instance_.ref());
  const state::TimePoint now = context_.container.clock().now();
  // The same tunnels as shown: the cards stay and only their times are updated.
  if (tunnels == shownTunnels_) {
    // Another VM's tunnel changed: only the time texts move on.
    for (TunnelHealthCard* card : cardWidgets_) card->showTimesAt(now);
  } else {
    // Deleting a managed child also takes it out of cards_.
    for (Gtk::Widget* card : cards_->get_children()) delete card;
    cardWidgets_.clear();
    for (const auto& [key, tunnel] : tunnels) {
      auto* card = Gtk::manage(new TunnelHealthCard(context_, key, tunnel, instance_.ref(), now));
      cards_->pack_start(*card, Gtk::PACK_SHRINK);
      cardWidgets_.push_back(card);
    }
    cards_->show_all();
    // The section is shown only when this VM has at least one tunnel.
    tunnels_->set_visible(!tunnels.empty());
    shownTunnels_ = tunnels;
  }
}

void OverviewTab::run(const instance_actions::InstanceAction& action) {
  // The request carries the tab's alive token, so the action can check after each wait whether the
  // tab is still open.
  instance_actions::InstanceActionRequest request{action.id, context_, instance_, alive_.token()};
  async::spawn(action.run(std::move(request)), "overview " + std::string(action.id));
}

void OverviewTab::showFacts(const instance_actions::InstanceFacts& facts) {
  // actions_ is null until the first build, and the facts may change before it.
  if (actions_ == nullptr) return;
  showActions(facts);
  showProgress(facts.busy);
}

void OverviewTab::showActions(const instance_actions::InstanceFacts& facts) {
  // The grid is rebuilt from scratch on every facts change.
  for (Gtk::Widget* child : actions_->get_children()) delete child;
  for (const instance_actions::InstanceAction& action : instance_actions::instanceActions()) {
    if (!action.inOverview(facts)) continue;
    // Tinted in the action's hue, if it has one.
    const std::string tint = action.hue ? " tinted " + ui::hueClassOf(*action.hue) : "";
    Gtk::Button& button =
        common::labelledButton(action.iconName, ui::tr(action.label),
                               "overview-" + std::string(action.id), "overview-action" + tint);
    actOn(button, action);
    const std::string whyNot = instance_actions::disabledReason(action, facts, instance_.instance);
    // Any reason the action cannot run becomes the button's tooltip.
    if (!whyNot.empty()) button.set_tooltip_text(whyNot);
    actions_->add(button);
  }
  actions_->show_all();
}

void OverviewTab::showProgress(bool busy) {
  progress_->set_visible(busy);
  // An earlier timer is always dropped first, so repeated busy facts run only one.
  pulsing_.reset();
  // A pulsed bar animates on every frame until it leaves its activity mode, hidden or not.
  if (!busy) progress_->set_fraction(0);
  if (!busy) return;
  // While busy, the timer moves the bar one step each kPulse.
  pulsing_ = context_.container.clock().startTimer(
      kPulse, [this] { progress_->pulse(); }, true);
}

}  // namespace torvane::app::features::workspace
