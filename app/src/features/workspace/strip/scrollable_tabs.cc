/*
 * A horizontal strip of the workspace's unpinned tabs and group chips, held in a scroller between
 * chevrons, followed by an all-tabs menu. update rebuilds the row when the set of tabs changes,
 * and only moves the active marks when it does not. The chevrons appear only while the row is
 * wider than the scroller. Scrolling is animated by a frame-clock tick with a cubic ease-out.
 * Centring the active tab waits until the row has been laid out: scrollPending_ is set when the
 * active id changes and is consumed on the row's size allocation.
 */
#include "app/src/features/workspace/strip/scrollable_tabs.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "app/src/features/workspace/strip/tab_label.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::workspace {
namespace {

constexpr int kChevronPixels = 18;

void makeCompact(Gtk::Button& button, const std::string& name, const std::string& iconName) {
  ui::named(button, name);
  button.set_relief(Gtk::RELIEF_NONE);
  button.set_valign(Gtk::ALIGN_CENTER);
  ui::addStyleClasses(button, "compact-button");
  button.add(ui::makeIcon(iconName, kChevronPixels));
}

double easeOut(double t) {
  // Cubic ease-out: t of 0.5 gives 0.875, so most of the movement happens early.
  return 1 - std::pow(1 - t, 3);
}

}  // namespace

ScrollableTabs::ScrollableTabs() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL) {
  makeCompact(left_, "scroll-left", "go-previous-symbolic");
  makeCompact(right_, "scroll-right", "go-next-symbolic");
  makeCompact(allTabs_, "all-tabs-menu", "pan-down-symbolic");
  left_.signal_clicked().connect([this] { step(-kStepPixels); });
  right_.signal_clicked().connect([this] { step(kStepPixels); });
  allTabs_.signal_clicked().connect([this] { openAllTabsMenu(); });
  // Kept out of any show_all; only recomputeOverflow decides whether they are visible.
  left_.set_no_show_all(true);
  right_.set_no_show_all(true);

  ui::named(row_, "workspace-tab-row");
  row_.set_spacing(2);
  // EXTERNAL lets the row scroll sideways without drawing a scrollbar; the row never scrolls
  // vertically.
  scroller_.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
  scroller_.set_shadow_type(Gtk::SHADOW_NONE);
  scroller_.set_hexpand(true);
  scroller_.add(row_);
  pack_start(left_, Gtk::PACK_SHRINK);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(right_, Gtk::PACK_SHRINK);
  pack_start(allTabs_, Gtk::PACK_SHRINK);

  // Both a change of range or page size and a change of value can start or end the overflow.
  adjustment()->signal_changed().connect([this] { recomputeOverflow(); });
  adjustment()->signal_value_changed().connect([this] { recomputeOverflow(); });
  // Tab positions are known only after allocation, so a pending centring runs here.
  row_.signal_size_allocate().connect([this](Gtk::Allocation&) {
    if (scrollPending_) ensureActiveVisible();
  });
}

ScrollableTabs::~ScrollableTabs() {
  // A running animation's callback is removed, so it cannot fire on a destroyed strip.
  if (tickId_) remove_tick_callback(tickId_);
}

void ScrollableTabs::update(const StripData& strip) {
  // Set whenever the active id differs from the one last centred, and cleared only by
  // ensureActiveVisible.
  if (strip.workspace.activeId != scrolledFor_) scrollPending_ = true;
  // Switching tabs alone keeps the row: only the marks move, and the row is laid out again so
  // that the active tab is scrolled into view.
  if (strip_ && strip_->showsTheSameTabsAs(strip)) {
    strip_.emplace(strip);
    markActiveTabs(tabsInRow_, strip);
    // The resize leads to a new allocation, whose handler then centres the active tab.
    if (scrollPending_) row_.queue_resize();
    return;
  }
  strip_.emplace(strip);
  ui::nameIconControl(left_, ui::tr("Scroll tabs left"));
  ui::nameIconControl(right_, ui::tr("Scroll tabs right"));
  ui::nameIconControl(allTabs_, ui::tr("All tabs"));
  // Every old child is destroyed, and tabsInRow_ is cleared below so that it keeps none of them.
  for (Gtk::Widget* child : row_.get_children()) delete child;
  tabsInRow_.clear();
  std::set<std::string> metGroups;
  for (const state::WorkspaceSession& session : strip.workspace.sessions) {
    // Pinned sessions are not shown in this row.
    if (session.pinned) continue;
    if (!session.groupId) {
      Gtk::Widget& tab = makeLabelledTab(strip, session);
      tabsInRow_[session.id] = &tab;
      row_.pack_start(tab, Gtk::PACK_SHRINK);
      continue;
    }
    // A group's chip takes the place of its first member, and later members are skipped: sessions
    // a (group g), b, c (group g) give the chip for g, then b.
    if (!metGroups.insert(*session.groupId).second) continue;
    std::vector<state::WorkspaceSession> members;
    for (const state::WorkspaceSession& s : strip.workspace.sessions) {
      if (!s.pinned && s.groupId == session.groupId) members.push_back(s);
    }
    Gtk::Widget& chip = makeGroupChip(strip, *session.groupId, members, tabsInRow_);
    row_.pack_start(chip, Gtk::PACK_SHRINK);
  }
  row_.show_all();
  // Rechecked right away, so the chevrons match the rebuilt row.
  recomputeOverflow();
}

double ScrollableTabs::maxOffset() {
  const auto adj = adjustment();
  // For example, upper 900 and page 600 give 300; a row narrower than the page gives 0.
  return std::max(0.0, adj->get_upper() - adj->get_page_size());
}

void ScrollableTabs::recomputeOverflow() {
  // The half-pixel tolerance keeps a sub-pixel range from counting as overflow.
  const bool overflow = maxOffset() > 0.5;
  // Visibility changes only when the overflow state flips.
  if (overflow == overflow_) return;
  overflow_ = overflow;
  left_.set_visible(overflow);
  right_.set_visible(overflow);
}

void ScrollableTabs::step(int pixels) {
  // The target is measured from the current value and is clamped in animateTo.
  animateTo(adjustment()->get_value() + pixels);
}

void ScrollableTabs::animateTo(double target) {
  animationFrom_ = adjustment()->get_value();
  // Starting from the current value lets a new step during a running animation continue from where
  // the scroll is.
  animationTo_ = std::clamp(target, 0.0, maxOffset());
  // -1 makes the next tick record its frame time as the start.
  animationStart_ = -1;
  // Only one tick callback exists at a time; a running one picks up the new start and target.
  if (!tickId_) {
    tickId_ = add_tick_callback(
        [this](const Glib::RefPtr<Gdk::FrameClock>& clock) { return onTick(clock); });
  }
}

bool ScrollableTabs::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const std::int64_t now = clock->get_frame_time();
  if (animationStart_ < 0) animationStart_ = now;
  // The fraction of kAnimationMicros elapsed, capped at 1 so the last frame lands exactly on the
  // target.
  const double t = std::min(1.0, static_cast<double>(now - animationStart_) / kAnimationMicros);
  adjustment()->set_value(animationFrom_ + (animationTo_ - animationFrom_) * easeOut(t));
  if (t < 1.0) return true;
  // Cleared before returning false, which removes the callback, so the next animateTo adds a new
  // one.
  tickId_ = 0;
  return false;
}

// Centres the active tab as far as the scroll range allows; a pinned active tab is not in the row.
void ScrollableTabs::ensureActiveVisible() {
  // When unmapped, scrollPending_ stays set and the centring is retried on a later allocation.
  if (!strip_ || !get_mapped()) return;
  scrollPending_ = false;
  scrolledFor_ = strip_->workspace.activeId;
  // With no active id, nothing is scrolled.
  if (!scrolledFor_) return;
  const auto found = tabsInRow_.find(*scrolledFor_);
  if (found == tabsInRow_.end()) return;
  int x = 0;
  int y = 0;
  if (!found->second->translate_coordinates(row_, 0, 0, x, y)) return;
  // A tab at x 500 and 120 wide has its centre at 560; with a 400-pixel page the target is 360,
  // clamped to the range in animateTo.
  const double centre = x + found->second->get_allocated_width() / 2.0;
  animateTo(centre - adjustment()->get_page_size() / 2.0);
}

void ScrollableTabs::openAllTabsMenu() {
  if (!strip_) return;
  std::vector<ui::PopupEntry> entries;
  for (const state::WorkspaceSession& session : strip_->workspace.sessions) {
    // Pinned sessions are left out, matching the row.
    if (!session.pinned)
      entries.push_back({session.id, tabLabel(session, strip_->workspace.sessions)});
  }
  torvane::state::ProviderContainer& container = strip_->context.container;
  // Choosing an entry focuses that session through the workspace notifier.
  ui::popupMenu(allTabs_, "all-tabs", entries, {}, [&container](const std::string& id) {
    container.notifier(state::workspaceProvider).focus(id);
  });
}

}  // namespace torvane::app::features::workspace
