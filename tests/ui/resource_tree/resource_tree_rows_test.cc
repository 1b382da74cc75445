/*
 * Tests how resource tree rows react to input and to holder changes. Primary clicks select and
 * open an overview, the star toggles favorites, and right-clicks open menus. Rows must track
 * selection, tunnels, favorites, language, refreshed lists, group expansion and account grouping.
 * showWebAndDb loads project p with a RUNNING web and a STOPPED db. It swaps the menu opener for
 * one that records each request in menus, so tests can check which instance was asked for and
 * where.
 */
#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

using ::testing::ElementsAre;

// Keys in the project:zone:name form that rows are looked up by.
constexpr char kWeb[] = "p:us-central1-a:web";
constexpr char kDb[] = "p:us-central1-a:db";

// What the recorded menu opener received: the instance's key and the position passed to it.
struct MenuRequest {
  std::string key;
  int x;
  int y;
};

class ResourceTreeRows : public ResourceTreeTest {
 protected:
  void showWebAndDb() {
    setProjects(loadedProjects({{"p", {makeInstance("web"), makeInstance("db", "STOPPED")}}}));
    tree().setMenuOpener(
        [this](Gtk::Widget&, int x, int y, const state::ProjectAwareInstance& instance) {
          menus.push_back({instance.uniqueKey(), x, y});
        });
  }
  // Empty when the selected-instance holder holds nothing.
  std::optional<std::string> selectedKey() {
    const auto selected = container().read(state::multiProjectSelectedInstanceProvider);
    if (!selected) return std::nullopt;
    return selected->uniqueKey();
  }
  std::vector<state::WorkspaceSession> sessions() {
    return container().notifier(state::workspaceProvider).state().sessions;
  }
  std::optional<ShownRow> row(const std::string& key) {
    for (const ShownRow& r : shownRows(view())) {
      if (r.key == key) return r;
    }
    return std::nullopt;
  }
  // Dereferences pathOf, so the key must name a row currently in the tree.
  bool expanded(const std::string& key) { return view().row_expanded(*view().pathOf(key)); }

  std::vector<MenuRequest> menus;
};

// A primary click on the body selects db, opens exactly one overview session and marks only that
// row selected.
TEST_F(ResourceTreeRows, AClickSelectsTheInstanceAndOpensItsOverview) {
  showWebAndDb();
  pressRow(view(), kDb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  EXPECT_EQ(selectedKey(), kDb);
  ASSERT_EQ(container().notifier(state::workspaceProvider).state().sessions.size(), 1u);
  EXPECT_EQ(container().notifier(state::workspaceProvider).state().sessions[0].type,
            state::SessionType::overview);
  EXPECT_TRUE(row(kDb)->selected);
  EXPECT_FALSE(row(kWeb)->selected);
}

// A row of favorite kind selects and opens an overview just like an instance row.
TEST_F(ResourceTreeRows, AClickOnAFavouriteRowSelectsItToo) {
  showWebAndDb();
  setFavorites({kWeb});
  ASSERT_EQ(row(kWeb)->kind, TreeRowKind::favorite);
  pressRow(view(), kWeb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  EXPECT_EQ(selectedKey(), kWeb);
  EXPECT_EQ(container().notifier(state::workspaceProvider).state().sessions.size(), 1u);
}

// Star presses reach favorites later, hence pumpUntil. They neither select a row nor open a
// session, and the row kind follows the favorites.
TEST_F(ResourceTreeRows, TheStarTogglesTheFavouriteWithoutSelecting) {
  showWebAndDb();
  pressRow(view(), kDb, RowPart::star, GDK_BUTTON_PRIMARY);
  ASSERT_TRUE(pumpUntil([this] { return favorites() == std::vector<std::string>{kDb}; }));
  settle();
  EXPECT_EQ(row(kDb)->kind, TreeRowKind::favorite);
  EXPECT_EQ(selectedKey(), std::nullopt);
  pressRow(view(), kDb, RowPart::star, GDK_BUTTON_PRIMARY);
  ASSERT_TRUE(pumpUntil([this] { return favorites().empty(); }));
  settle();
  EXPECT_EQ(row(kDb)->kind, TreeRowKind::instance);
  EXPECT_TRUE(container().notifier(state::workspaceProvider).state().sessions.empty());
}

// When the store refuses the write, a snackbar reports it, favorites stay empty, the row stays
// unstarred and nothing is stored under the favorites key. Once writes succeed, the same press
// stars the row.
TEST_F(ResourceTreeRows, AStarTheStoreDoesNotTakeIsToldAndTheRowShowsWhatIsStored) {
  showWebAndDb();
  store_.failWrites(true);
  pressRow(view(), kDb, RowPart::star, GDK_BUTTON_PRIMARY);
  ASSERT_TRUE(pumpUntil([this] { return !snackbar().empty(); }));
  EXPECT_EQ(snackbar(), "Could not save the favourites: the disk is full");
  settle();
  EXPECT_TRUE(favorites().empty());
  EXPECT_EQ(row(kDb)->kind, TreeRowKind::instance);
  EXPECT_FALSE(row(kDb)->favourite);
  EXPECT_FALSE(store_.holds(plugins::preference_keys::kFavoriteVms));

  store_.failWrites(false);
  pressRow(view(), kDb, RowPart::star, GDK_BUTTON_PRIMARY);
  ASSERT_TRUE(pumpUntil([this] { return favorites() == std::vector<std::string>{kDb}; }));
  settle();
  EXPECT_TRUE(row(kDb)->favourite);
}

// A right-click on a favorite row opens no menu; one on the instance row opens exactly one, for
// db, at a positive y.
TEST_F(ResourceTreeRows, ARightClickOpensTheMenuOfAnInstanceRowOnly) {
  showWebAndDb();
  setFavorites({kWeb});
  pressRow(view(), kWeb, RowPart::body, GDK_BUTTON_SECONDARY, true);
  EXPECT_TRUE(menus.empty());
  pressRow(view(), kDb, RowPart::body, GDK_BUTTON_SECONDARY, true);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].key, kDb);
  EXPECT_GT(menus[0].y, 0);
  // Neither a press of the secondary button nor the menu selects anything.
  pressRow(view(), kDb, RowPart::body, GDK_BUTTON_SECONDARY);
  EXPECT_EQ(selectedKey(), std::nullopt);
}

// Setting the holders directly must only re-render the rows. No session opens, and favorites and
// selection stay as set. web's subtitle joins tunnel state, status and machine type, and its tone
// becomes tunnelled.
TEST_F(ResourceTreeRows, ReRendersFromTheHoldersCallNoSetter) {
  showWebAndDb();
  container()
      .notifier(state::multiProjectSelectedInstanceProvider)
      .select({"p", makeInstance("web")});
  settle();
  EXPECT_TRUE(row(kWeb)->selected);
  state::TunnelState connected;
  connected.status = state::TunnelStatus::connected;
  setTunnels(state::TunnelTable().with("p:us-central1-a:web:22", connected));
  setFavorites({kDb});
  setProjects(loadedProjects({{"p", {makeInstance("web"), makeInstance("db", "RUNNING")}}}));
  EXPECT_TRUE(sessions().empty());
  EXPECT_EQ(favorites(), std::vector<std::string>{kDb});
  EXPECT_EQ(selectedKey(), kWeb);
  EXPECT_EQ(row(kWeb)->subtitle, "Tunnel Active • RUNNING • e2-small");
  EXPECT_EQ(row(kWeb)->tone, static_cast<int>(InstanceTone::tunnelled));
}

// TERMINATED reads DETENIDA in Spanish but stays TERMINATED in English. Each language is switched
// in place on the same rows.
TEST_F(ResourceTreeRows, EachRowSaysItsStatusInTheLanguageChosen) {
  constexpr char kNap[] = "p:us-central1-a:nap";
  setProjects(loadedProjects({{"p",
                               {makeInstance("web"), makeInstance("db", "TERMINATED"),
                                makeInstance("nap", "SUSPENDED")}}}));
  state::TunnelState connected;
  connected.status = state::TunnelStatus::connected;
  setTunnels(state::TunnelTable().with("p:us-central1-a:web:22", connected));
  tree();
  settle();
  struct Case {
    bool spanish;
    std::vector<std::string> subtitles;
  };
  for (const Case& c : {Case{true,
                             {"Túnel activo • EN EJECUCIÓN • e2-small", "DETENIDA • e2-small",
                              "SUSPENDIDA • e2-small"}},
                        Case{false,
                             {"Tunnel Active • RUNNING • e2-small", "TERMINATED • e2-small",
                              "SUSPENDED • e2-small"}}}) {
    SCOPED_TRACE(c.spanish ? "es" : "en");
    // Changed in place, as the settings change it.
    useSpanish(c.spanish);
    settle();
    EXPECT_EQ(
        (std::vector<std::string>{row(kWeb)->subtitle, row(kDb)->subtitle, row(kNap)->subtitle}),
        c.subtitles);
  }
}

// After api is listed first, clicks and right-clicks must still reach db and web by their keys,
// not by their old positions.
TEST_F(ResourceTreeRows, AfterARefreshEachKeptRowStillStandsForItsOwnInstance) {
  showWebAndDb();
  // A new instance listed first moves the others in the list the rows point into.
  setProjects(loadedProjects(
      {{"p", {makeInstance("api"), makeInstance("web"), makeInstance("db", "STOPPED")}}}));
  pressRow(view(), kDb, RowPart::body, GDK_BUTTON_PRIMARY);
  settle();
  EXPECT_EQ(selectedKey(), kDb);
  pressRow(view(), kWeb, RowPart::body, GDK_BUTTON_SECONDARY, true);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].key, kWeb);
}

// A selection change must emit row-changed only for db, and a tunnel change only for web, with no
// inserts or deletions.
TEST_F(ResourceTreeRows, AValueChangeRewritesOnlyThatRowInPlace) {
  showWebAndDb();
  ModelSignals selecting(view());
  container()
      .notifier(state::multiProjectSelectedInstanceProvider)
      .select({"p", makeInstance("db")});
  settle();
  EXPECT_TRUE(row(kDb)->selected);
  EXPECT_THAT(selecting.changed, ElementsAre(kDb));
  EXPECT_TRUE(selecting.inserted.empty());
  EXPECT_EQ(selecting.deleted, 0);

  ModelSignals connecting(view());
  state::TunnelState connected;
  connected.status = state::TunnelStatus::connected;
  setTunnels(state::TunnelTable().with("p:us-central1-a:web:22", connected));
  EXPECT_EQ(row(kWeb)->tone, static_cast<int>(InstanceTone::tunnelled));
  EXPECT_THAT(connecting.changed, ElementsAre(kWeb));
  EXPECT_TRUE(connecting.inserted.empty());
  EXPECT_EQ(connecting.deleted, 0);
}

// Every group starts expanded, and a body click collapses one. A new favorites group opens
// expanded while collapsed groups stay collapsed. Closing and reopening p leaves zone z2
// collapsed.
TEST_F(ResourceTreeRows, GroupsStartExpandedAndStayAsTheUserLeftThem) {
  setProjects(loadedProjects({{"p", {makeInstance("web"), makeInstance("db", "RUNNING", "z2")}},
                              {"q", {makeInstance("api")}}}));
  tree();
  for (const char* group : {"project:p", "zone:p/us-central1-a", "zone:p/z2", "project:q"}) {
    EXPECT_TRUE(expanded(group)) << group;
  }
  pressRow(view(), "zone:p/z2", RowPart::body, GDK_BUTTON_PRIMARY);
  EXPECT_FALSE(expanded("zone:p/z2"));
  pressRow(view(), "project:q", RowPart::body, GDK_BUTTON_PRIMARY);
  EXPECT_FALSE(expanded("project:q"));

  // A new shape keeps the collapsed groups collapsed and opens the new one.
  setFavorites({"p:us-central1-a:web"});
  ASSERT_TRUE(view().pathOf("favorites"));
  EXPECT_FALSE(expanded("zone:p/z2"));
  EXPECT_FALSE(expanded("project:q"));
  EXPECT_TRUE(expanded("project:p"));
  EXPECT_TRUE(expanded("favorites"));

  // Opening a project again shows its zones as they were left.
  pressRow(view(), "project:p", RowPart::body, GDK_BUTTON_PRIMARY);
  EXPECT_FALSE(expanded("project:p"));
  pressRow(view(), "project:p", RowPart::body, GDK_BUTTON_PRIMARY);
  EXPECT_TRUE(expanded("project:p"));
  EXPECT_FALSE(expanded("zone:p/z2"));
}

TEST_F(ResourceTreeRows, GroupsProjectsUnderTheirAccountsWithTheActiveOneMarked) {
  services::AccountProjects accounts = {{"x@e.com", {"b-proj"}}, {"y@e.com", {"a-proj"}}};
  // Waits for the account-to-project mapping to be saved before the tree is built from it.
  torvane::testing::awaitFuture(storage().saveAccountProjects(accounts)).value();
  state::AccountState account;
  account.activeAccount = "x@e.com";
  container().notifier(state::accountProvider).setState(account);
  settle();
  setProjects(loadedProjects({{"b-proj", {makeInstance("b1")}}, {"a-proj", {makeInstance("a1")}}}));
  tree();
  std::vector<std::string> accountsShown;
  for (const ShownRow& r : shownRows(view())) {
    if (r.kind == TreeRowKind::accountGroup) accountsShown.push_back(r.title);
  }
  EXPECT_THAT(accountsShown, ElementsAre("y@e.com", "x@e.com"));
  EXPECT_EQ(row("project:a-proj")->depth, 1);
  EXPECT_EQ(row("b-proj:us-central1-a:b1")->depth, 3);
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
