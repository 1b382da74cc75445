/*
 * Keeps the workspace panel in step with the workspace state. Each workspace change and each
 * language change calls render, which rewrites the hint, syncs the bodies, and then shows either
 * the hint alone or the strip, divider and body stack. syncBodies keeps one TabBody per open
 * session, in bodyOf_ and as the stack page "body-<id>", and boots each new body on a later idle
 * turn. A change in project selection only rewrites the hint text. Tab keys caught at window level
 * call the workspace notifier, and the resulting state change comes back through render.
 */
#include "app/src/features/workspace/workspace_panel.h"

#include <glibmm/main.h>

#include <algorithm>
#include <set>

#include "app/src/features/workspace/bodies/tab_body_factory.h"
#include "app/src/features/workspace/tab_closing.h"
#include "app/src/features/workspace/tab_keys.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::workspace {

WorkspacePanel::WorkspacePanel(ScreenContext context)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      context_(context),
      layout_(Gtk::ORIENTATION_VERTICAL),
      divider_(Gtk::ORIENTATION_HORIZONTAL),
      windowKeys_(*this, [this](GdkEventKey* event) { return onWindowKey(event); }) {
  ui::named(*this, "workspace-panel");
  set_hexpand(true);
  set_vexpand(true);
  ui::named(hint_, "workspace-empty");
  hint_.set_halign(Gtk::ALIGN_CENTER);
  hint_.set_valign(Gtk::ALIGN_CENTER);
  hint_.set_vexpand(true);
  // render alone decides whether the hint is visible, so a show_all on an ancestor must not reveal
  // it.
  hint_.set_no_show_all(true);
  pack_start(hint_, Gtk::PACK_EXPAND_WIDGET);
  ui::named(bodies_, "workspace-body");
  // Hidden until there is a tab, whatever show_all is called above it.
  layout_.set_no_show_all(true);
  pack_start(layout_, Gtk::PACK_EXPAND_WIDGET);
  workspaceSubscription_ = context_.container.watch(
      state::workspaceProvider,
      [this](const state::WorkspaceState& workspace) { render(workspace); });
  // Without a project there is no VM to select yet: the hint says what comes first.
  projectsSubscription_ = context_.container.watch(
      state::multiProjectProvider, [this](const state::MultiProjectState&) { showHint(); });
  // Draws the state already present now; later changes arrive through the subscription above.
  render(context_.container.read(state::workspaceProvider));
  // Re-worded in place: the bodies and the scroll position stay.
  ui::onLanguageChanged(*this,
                        [this] { render(context_.container.read(state::workspaceProvider)); });
}

// The bodies go before the widgets they are shown in, and each stops its work as it goes.
WorkspacePanel::~WorkspacePanel() {
  alive_.markGone();
  // bodies_ is destroyed after bodyOf_, so each body leaves the stack before the map frees it, and
  // the stack never holds a freed widget.
  for (auto& [id, body] : bodyOf_) bodies_.remove(*body);
  bodyOf_.clear();
}

// Returns true once a tab key has been taken, which keeps it from the focused widget, even when
// "choose" names no tab. It returns false for any other key, or when there is no active tab.
bool WorkspacePanel::onWindowKey(GdkEventKey* event) {
  const std::optional<TabKey> key = tabKeyOf(*event);
  if (!key) return false;
  // Not from under a dialog, nor while the workspace is not on show.
  if (!get_mapped() || context_.root.openDialogCount() > 0) return false;
  const state::WorkspaceState workspace = context_.container.read(state::workspaceProvider);
  if (!workspace.activeId) return false;
  state::WorkspaceNotifier& tabs = context_.container.notifier(state::workspaceProvider);
  switch (key->command) {
    case TabCommand::previous:
      focusBeside(workspace, -1);
      break;
    case TabCommand::next:
      focusBeside(workspace, 1);
      break;
    case TabCommand::moveLeft:
      tabs.moveSession(*workspace.activeId, -1);
      break;
    case TabCommand::moveRight:
      tabs.moveSession(*workspace.activeId, 1);
      break;
    case TabCommand::choose:
      // The position is used as a zero-based index; a position past the last tab is swallowed
      // without effect.
      if (key->position < static_cast<int>(workspace.sessions.size())) {
        tabs.focus(workspace.sessions[key->position].id);
      }
      break;
    case TabCommand::close:
      // Goes through the same asking path as the tab's close button, so the tab may stay open.
      closeTabsAsking(context_, {*workspace.activeId});
      break;
  }
  return true;
}

void WorkspacePanel::focusBeside(const state::WorkspaceState& workspace, int offset) {
  const auto& sessions = workspace.sessions;
  const auto active =
      std::find_if(sessions.begin(), sessions.end(),
                   [&](const state::WorkspaceSession& s) { return s.id == workspace.activeId; });
  // An active id that names no session moves nothing.
  if (active == sessions.end()) return;
  const int count = static_cast<int>(sessions.size());
  // Adding count keeps the left side non-negative for offset -1. With 4 tabs and the first active:
  // (0 - 1 + 4) % 4 = 3, the last tab; with the last active and offset 1: (3 + 1 + 4) % 4 = 0.
  const int place = (static_cast<int>(active - sessions.begin()) + offset + count) % count;
  context_.container.notifier(state::workspaceProvider).focus(sessions[place].id);
}

TabBody* WorkspacePanel::bodyOf(const std::string& sessionId) {
  const auto found = bodyOf_.find(sessionId);
  return found == bodyOf_.end() ? nullptr : found->second.get();
}

// Only the text changes here; whether the hint shows at all is decided in render.
void WorkspacePanel::showHint() {
  const bool noProject =
      context_.container.read(state::multiProjectProvider).selectedProjectIds.empty();
  hint_.set_text(noProject ? ui::tr("Choose a project at the top to list its VMs")
                           : ui::tr("Select a VM to get started"));
}

void WorkspacePanel::render(const state::WorkspaceState& workspace) {
  showHint();
  // Must run before the set_visible_child call below, so that the page "body-<id>" already exists
  // for a newly added session.
  syncBodies(workspace);
  if (workspace.sessions.empty()) {
    // strip_ being set means the layout holds the strip, divider and stack. All three leave
    // together, and the strip is rebuilt when tabs return.
    if (strip_) {
      layout_.remove(*strip_);
      strip_.reset();
      layout_.remove(divider_);
      layout_.remove(bodies_);
    }
    layout_.hide();
    hint_.show();
    return;
  }
  if (!strip_) {
    strip_ = std::make_unique<TabStrip>();
    layout_.pack_start(*strip_, Gtk::PACK_SHRINK);
    layout_.pack_start(divider_, Gtk::PACK_SHRINK);
    layout_.pack_start(bodies_, Gtk::PACK_EXPAND_WIDGET);
    strip_->show_all();
    divider_.show();
    bodies_.show();
  }
  // Given the active language, so that a language change also re-words the strip.
  strip_->update({context_, workspace, ui::activeLanguage()});
  // The active session's body, or the first one when no session is active.
  const state::WorkspaceSession* shown = &workspace.sessions.front();
  for (const state::WorkspaceSession& session : workspace.sessions) {
    if (session.id == workspace.activeId) shown = &session;
  }
  hint_.hide();
  layout_.show();
  // The page name matches the one syncBodies gives in bodies_.add.
  bodies_.set_visible_child("body-" + shown->id);
}

// Drops the bodies of sessions no longer open, then builds bodies only for sessions that have
// none, so a body that already exists keeps its state. A repeated session id gets one body.
void WorkspacePanel::syncBodies(const state::WorkspaceState& workspace) {
  std::set<std::string> open;
  for (const state::WorkspaceSession& session : workspace.sessions) open.insert(session.id);
  for (auto it = bodyOf_.begin(); it != bodyOf_.end();) {
    if (open.contains(it->first)) {
      ++it;
      continue;
    }
    bodies_.remove(*it->second);
    // erase returns the next iterator, so the loop advances without touching the erased entry.
    it = bodyOf_.erase(it);
  }
  for (const state::WorkspaceSession& session : workspace.sessions) {
    if (bodyOf_.contains(session.id)) continue;
    std::unique_ptr<TabBody> body = makeTabBody(context_, session);
    bodies_.add(*body, "body-" + session.id);
    body->show_all();
    // Boots on a later idle turn. If the body was removed and freed before then, the alive token
    // fails and the raw pointer is never used.
    Glib::signal_idle().connect_once([alive = ui::aliveWhileExists(*body), raw = body.get()] {
      if (ui::isAlive(alive)) raw->boot();
    });
    bodyOf_[session.id] = std::move(body);
  }
}

}  // namespace torvane::app::features::workspace
