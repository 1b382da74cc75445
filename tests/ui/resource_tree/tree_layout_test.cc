/*
 * Checks `buildTreeLayout`, which turns matched instances plus a context into a flat, ordered list
 * of rows: an optional favourites section, optional account groups, then projects, zones and
 * instances, each row with its depth and key. The fixture's public fields make up the
 * `TreeLayoutContext`, and tests change them before calling `layout`. `layout` passes every
 * match's index and keeps each built layout alive, because the returned rows view its texts.
 * `shape` reduces rows to "kind depth key" strings so a whole ordering can be compared at once.
 * Further tests cover favourites, account grouping, tunnel marks, subtitles, tones, tooltips and
 * Spanish texts.
 */
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "app/src/features/resource_tree/tree_layout.h"
#include "platform/ui/texts.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

// One row as "kind depth key", enough to see the shape of a layout.
std::string describe(const TreeRow& row) {
  // The names are indexed by the `TreeRowKind` value, so their order must follow the enum's
  // enumerators.
  const char* kinds[] = {"favorites", "account", "project", "zone", "instance", "favorite"};
  return std::string(kinds[static_cast<int>(row.kind)]) + " " + std::to_string(row.depth) + " " +
         std::string(row.key);
}

class TreeLayoutTest : public ::testing::Test {
 protected:
  // Resets the process-wide language so a test that switched to Spanish does not change the texts
  // of later tests.
  ~TreeLayoutTest() override { ui::setActiveLanguage(ui::kSourceLanguage); }

  // Copies the current fields into the context at each call, so a field changed between two calls
  // shows in the next layout.
  std::vector<TreeRow> layout(std::vector<state::ProjectAwareInstance> matches) {
    const TreeLayoutContext context{favorites, tunnels, selectedKey, activeAccount,
                                    accountProjects};
    // Every match is passed as shown: for three matches the index list is {0, 1, 2}.
    std::vector<std::size_t> all(matches.size());
    std::iota(all.begin(), all.end(), 0);
    // The rows view their layout's texts: each layout is kept for the rest of the test.
    shown_.push_back(buildTreeLayout(LoadedInstances(std::move(matches)), all, context));
    return shown_.back().rows;
  }
  std::vector<std::string> shape(std::vector<state::ProjectAwareInstance> matches) {
    std::vector<std::string> lines;
    for (const TreeRow& row : layout(std::move(matches))) lines.push_back(describe(row));
    return lines;
  }

  // Favourite keys have the form "project:zone:name", the same form the layout uses as an instance
  // row's key.
  std::vector<std::string> favorites;
  state::TunnelTable tunnels;
  std::optional<std::string> selectedKey;
  std::optional<std::string> activeAccount;
  services::AccountProjects accountProjects;

 private:
  std::vector<TreeLayout> shown_;
};

// Projects and zones come out sorted by name, but instances within a zone keep their input order,
// so zeta stays ahead of alpha.
TEST_F(TreeLayoutTest, SortsProjectsAndZonesAndKeepsTheMatchOrderInsideAZone) {
  const std::vector<std::string> expected = {
      "project 0 project:a-proj",
      "zone 1 zone:a-proj/europe-west1-b",
      "instance 2 a-proj:europe-west1-b:zeta",
      "instance 2 a-proj:europe-west1-b:alpha",
      "zone 1 zone:a-proj/us-east1-c",
      "instance 2 a-proj:us-east1-c:mid",
      "project 0 project:b-proj",
      "zone 1 zone:b-proj/us-east1-c",
      "instance 2 b-proj:us-east1-c:one",
  };
  EXPECT_EQ(shape({{"b-proj", makeInstance("one", "RUNNING", "us-east1-c")},
                   {"a-proj", makeInstance("zeta", "RUNNING", "europe-west1-b")},
                   {"a-proj", makeInstance("mid", "RUNNING", "us-east1-c")},
                   {"a-proj", makeInstance("alpha", "RUNNING", "europe-west1-b")}}),
            expected);
}

// The key "elsewhere:z:gone" matches no instance, so the header counts one favourite. web appears
// only in the favourites section with a "project • zone" subtitle, leaving db as the project's
// only instance.
TEST_F(TreeLayoutTest, ShowsFavouritesOnlyInTheirSection) {
  favorites = {"p:z:web", "elsewhere:z:gone"};
  const std::vector<std::string> expected = {
      "favorites 0 favorites", "favorite 1 p:z:web", "project 0 project:p",
      "zone 1 zone:p/z",       "instance 2 p:z:db",
  };
  const std::vector<state::ProjectAwareInstance> matches = {
      {"p", makeInstance("web", "RUNNING", "z")}, {"p", makeInstance("db", "RUNNING", "z")}};
  EXPECT_EQ(shape(matches), expected);
  const std::vector<TreeRow> rows = layout(matches);
  EXPECT_EQ(rows[0].title, "Favorites (1)");
  EXPECT_EQ(rows[1].subtitle, "p • z");
  EXPECT_TRUE(rows[1].favourite);
  EXPECT_FALSE(rows[4].favourite);
}

// When every match is a favourite, no project, zone or instance group follows the section.
TEST_F(TreeLayoutTest, HoldsOnlyTheFavouritesSectionWhenEveryMatchIsAFavourite) {
  favorites = {"p:z:web"};
  const std::vector<std::string> expected = {"favorites 0 favorites", "favorite 1 p:z:web"};
  EXPECT_EQ(shape({{"p", makeInstance("web", "RUNNING", "z")}}), expected);
}

// y's first project is a-proj and x's is b-proj, so y comes first. c-proj belongs to no account
// and goes under the active account x, after b-proj, and only x's row (index 4) is marked active.
TEST_F(TreeLayoutTest, OrdersAccountsByTheirFirstSortedProject) {
  accountProjects = {{"x@e.com", {"b-proj"}}, {"y@e.com", {"a-proj"}}};
  activeAccount = "x@e.com";
  const std::vector<std::string> expected = {
      "account 0 account:y@e.com", "project 1 project:a-proj",  "zone 2 zone:a-proj/z",
      "instance 3 a-proj:z:a1",    "account 0 account:x@e.com", "project 1 project:b-proj",
      "zone 2 zone:b-proj/z",      "instance 3 b-proj:z:b1",    "project 1 project:c-proj",
      "zone 2 zone:c-proj/z",      "instance 3 c-proj:z:c1",
  };
  const std::vector<state::ProjectAwareInstance> matches = {
      {"b-proj", makeInstance("b1", "RUNNING", "z")},
      {"a-proj", makeInstance("a1", "RUNNING", "z")},
      {"c-proj", makeInstance("c1", "RUNNING", "z")}};
  EXPECT_EQ(shape(matches), expected);
  const std::vector<TreeRow> rows = layout(matches);
  EXPECT_FALSE(rows[0].activeAccount);
  EXPECT_TRUE(rows[4].activeAccount);
}

// With no active account, the unlisted a-proj goes under a "default" account row. That row sorts
// first because a-proj sorts before b-proj.
TEST_F(TreeLayoutTest, PutsUnlistedProjectsUnderDefaultWithoutAnActiveAccount) {
  accountProjects = {{"x@e.com", {"b-proj"}}};
  const std::vector<std::string> expected = {
      "account 0 account:default", "project 1 project:a-proj",  "zone 2 zone:a-proj/z",
      "instance 3 a-proj:z:a1",    "account 0 account:x@e.com", "project 1 project:b-proj",
      "zone 2 zone:b-proj/z",      "instance 3 b-proj:z:b1",
  };
  EXPECT_EQ(shape({{"b-proj", makeInstance("b1", "RUNNING", "z")},
                   {"a-proj", makeInstance("a1", "RUNNING", "z")}}),
            expected);
}

// Both shown projects belong to y, and b-proj's account has nothing shown, so no account rows
// appear and projects sit at depth 0.
TEST_F(TreeLayoutTest, ShowsNoAccountTileWhenTheShownProjectsShareOneAccount) {
  accountProjects = {{"x@e.com", {"b-proj"}}, {"y@e.com", {"a-proj", "c-proj"}}};
  const std::vector<std::string> expected = {
      "project 0 project:a-proj", "zone 1 zone:a-proj/z", "instance 2 a-proj:z:a1",
      "project 0 project:c-proj", "zone 1 zone:c-proj/z", "instance 2 c-proj:z:c1",
  };
  EXPECT_EQ(shape({{"a-proj", makeInstance("a1", "RUNNING", "z")},
                   {"c-proj", makeInstance("c1", "RUNNING", "z")}}),
            expected);
}

// Tunnel keys add a port to the instance key. A row is marked only for a connected tunnel whose
// project, zone and name all match exactly. web with only a reconnecting tunnel stays unmarked,
// the prefix "web-" does not match "web-1", and namesakes in another project or zone do not match.
TEST_F(TreeLayoutTest, AnInstanceIsTunnelledOnlyByAConnectedTunnelOfExactlyThatVm) {
  state::TunnelState reconnecting;
  reconnecting.status = state::TunnelStatus::reconnecting;
  state::TunnelState connected;
  connected.status = state::TunnelStatus::connected;
  const std::vector<state::ProjectAwareInstance> vms = {
      {"p", makeInstance("web", "RUNNING", "z")},
      {"p", makeInstance("web-1", "RUNNING", "z")},
      {"p", makeInstance("web-", "RUNNING", "z")},
      {"q", makeInstance("web-1", "RUNNING", "z")},
      {"p", makeInstance("web-1", "RUNNING", "y")}};
  // Each instance row's key and whether it shows as tunnelled.
  const auto tunnelled = [&] {
    std::map<std::string, bool> marks;
    for (const TreeRow& row : layout(vms)) {
      if (row.kind == TreeRowKind::instance) marks[std::string(row.key)] = row.tunnelled;
    }
    return marks;
  };
  tunnels = state::TunnelTable().with("p:z:web:22", reconnecting).with("p:z:web-1:22", connected);
  const std::map<std::string, bool> marks = tunnelled();
  EXPECT_FALSE(marks.at("p:z:web"));
  EXPECT_TRUE(marks.at("p:z:web-1"));
  EXPECT_FALSE(marks.at("p:z:web-"));
  EXPECT_FALSE(marks.at("q:z:web-1")) << "a namesake in another project";
  EXPECT_FALSE(marks.at("p:y:web-1")) << "a namesake in another zone";
  // A connected tunnel on another port, here 3389, marks web as well, and an empty table clears
  // the mark again.
  tunnels = tunnels.with("p:z:web:3389", connected);
  EXPECT_TRUE(tunnelled().at("p:z:web"));
  tunnels = state::TunnelTable();
  EXPECT_FALSE(tunnelled().at("p:z:web"));
}

TEST_F(TreeLayoutTest, DescribesEachInstanceByItsTunnelAndStatus) {
  state::TunnelState connected;
  connected.status = state::TunnelStatus::connected;
  tunnels = state::TunnelTable().with("p:z:web:22", connected);
  selectedKey = "p:z:db";
  const std::vector<TreeRow> rows = layout({{"p", makeInstance("web", "RUNNING", "z")},
                                            {"p", makeInstance("db", "RUNNING", "z")},
                                            {"p", makeInstance("old", "TERMINATED", "z")}});
  // The five rows are project, zone, then web, db and old in input order.
  ASSERT_EQ(rows.size(), 5u);
  // A connected tunnel adds its label ahead of status and machine type and gives the tunnelled
  // tone. Without one, RUNNING gives the running tone and TERMINATED the idle tone.
  EXPECT_EQ(rows[2].subtitle, "Tunnel Active • RUNNING • e2-small");
  EXPECT_EQ(rows[2].tone, InstanceTone::tunnelled);
  EXPECT_TRUE(rows[2].tunnelled);
  EXPECT_EQ(rows[3].subtitle, "RUNNING • e2-small");
  EXPECT_EQ(rows[3].tone, InstanceTone::running);
  EXPECT_TRUE(rows[3].selected);
  EXPECT_FALSE(rows[2].selected);
  EXPECT_EQ(rows[4].subtitle, "TERMINATED • e2-small");
  EXPECT_EQ(rows[4].tone, InstanceTone::idle);
  // The panel may cut the line short; the row's tooltip holds all of it.
  EXPECT_EQ(rowTooltip(rows[2]), "web\nTunnel Active • RUNNING • e2-small");
  EXPECT_EQ(rowTooltip(rows[4]), "old\nTERMINATED • e2-small");
  EXPECT_EQ(rowTooltip(rows[0]), "") << "a group row has none";
}

TEST_F(TreeLayoutTest, SpeaksSpanish) {
  ui::setActiveLanguage("es");
  state::TunnelState connected;
  connected.status = state::TunnelStatus::connected;
  tunnels = state::TunnelTable().with("p:z:web:22", connected);
  favorites = {"p:z:db"};
  const std::vector<TreeRow> rows = layout(
      {{"p", makeInstance("web", "RUNNING", "z")}, {"p", makeInstance("db", "RUNNING", "z")}});
  // The favourite db fills rows 0 and 1, so web, with its Spanish tunnel and status texts, is at
  // row 4 after the project and zone rows.
  EXPECT_EQ(rows[0].title, "Favoritos (1)");
  EXPECT_EQ(rows[4].subtitle, "Túnel activo • EN EJECUCIÓN • e2-small");
  EXPECT_EQ(starTooltip(true), "Quitar de favoritos");
  EXPECT_EQ(starTooltip(false), "Añadir a favoritos");
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
