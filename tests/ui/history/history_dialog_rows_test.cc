// What the history dialog shows: the empty state, one row per entry with its type's look and
// place and age, and whether the entry's instance is among the loaded ones, followed live.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtkmm/image.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/src/features/history/connection_type_style.h"
#include "app/src/features/instance_actions/instance_action.h"
#include "app/src/state/history/connection_history_notifier.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/ui/colour.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/history/history_dialog_fixture.h"

namespace torvane::app::features::history {
namespace {

using ::testing::Contains;

// The key that entry's defaults produce for web-1: alpha-project in us-central1-a.
constexpr char kWebKey[] = "alpha-project:us-central1-a:web-1";

// Collects the icon names of every image under area; the static_cast is sound because the
// predicate keeps only widgets that are Gtk::Image.
std::vector<std::string> iconsIn(Gtk::Widget& area) {
  std::vector<std::string> names;
  for (Gtk::Widget* image :
       ui::findAll(area, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Image*>(&w) != nullptr; })) {
    names.push_back(static_cast<Gtk::Image*>(image)->property_icon_name().get_value());
  }
  return names;
}

// Nothing is remembered, so the dialog opens on an empty history.
TEST_F(HistoryDialogTest, AnEmptyHistoryShowsItsHintAndNoClear) {
  openDialog();
  EXPECT_NE(byText("No connection history"), nullptr);
  EXPECT_NE(byText("Your recent connections will appear here"), nullptr);
  EXPECT_EQ(byName("clear-history-button"), nullptr);
  EXPECT_EQ(byName("history-list"), nullptr);
}

TEST_F(HistoryDialogTest, RowsFollowTheHistoryOrderWithPlaceAndAge) {
  // The second entry overrides project and zone so the row's place text shows both values.
  remember({entry("web-1", "ssh", minutes(5)),
            entry("db-1", "rdp", hours(3), "beta-project", "europe-west1-b")});
  openDialog();
  EXPECT_EQ(byText("No connection history"), nullptr);
  EXPECT_NE(byName("clear-history-button"), nullptr);
  EXPECT_EQ(textsIn(std::string("history-row-") + kWebKey),
            (std::vector<std::string>{"web-1", "SSH", "alpha-project • us-central1-a", "5m ago"}));
  EXPECT_EQ(textsIn("history-row-beta-project:europe-west1-b:db-1"),
            (std::vector<std::string>{"db-1", "RDP", "beta-project • europe-west1-b", "3h ago"}));

  // rfind with position 0 acts as a starts-with test on the widget name, so only row widgets are
  // counted.
  const std::vector<Gtk::Widget*> rows = ui::findAll(*byName("history-list"), [](Gtk::Widget& w) {
    return w.get_name().rfind("history-row-", 0) == 0;
  });
  ASSERT_EQ(rows.size(), 2u);
  // Web-1, remembered first, is drawn first.
  EXPECT_EQ(rows[0]->get_name(), std::string("history-row-") + kWebKey);
}

TEST_F(HistoryDialogTest, AgesAreMeasuredAgainstTheContainersClock) {
  remember({entry("web-1", "ssh", minutes(5))});
  // The clock moves after the entry is made, so the entry is 2 days and 5 minutes old and the row
  // shows only the whole days.
  clock_.setNow(clock_.now() + days(2));
  openDialog();
  EXPECT_THAT(textsIn(std::string("history-row-") + kWebKey), Contains("2d ago"));
}

struct TypeCase {
  const char* type;
  ui::Argb colour;
  const char* icon;
  const char* label;
};

// Names the case in test listings.
void PrintTo(const TypeCase& value, std::ostream* out) {
  *out << value.type;
}

class ConnectionTypeLook : public HistoryDialogTest,
                           public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ConnectionTypeLook, ColoursTheAvatarAndLabelsThePill) {
  // The style table is checked directly, then again through what the row draws.
  const ConnectionTypeStyle style = connectionTypeStyle(GetParam().type);
  EXPECT_EQ(style.colour, GetParam().colour);
  EXPECT_EQ(style.iconName, GetParam().icon);
  // A kind that has an action shows that action's icon, as the grid and the menu do.
  if (const instance_actions::InstanceAction* action =
          instance_actions::findInstanceAction(GetParam().type)) {
    EXPECT_EQ(style.iconName, action->iconName);
  }

  remember({entry("web-1", GetParam().type)});
  openDialog();
  Gtk::Widget* row = byName(std::string("history-row-") + kWebKey);
  ASSERT_NE(row, nullptr);
  EXPECT_THAT(textsIn(row->get_name()), Contains(GetParam().label));
  EXPECT_THAT(iconsIn(*row), Contains(GetParam().icon));
}

// Telnet and an upper-case "SSH" both fall back to grey with the link icon, so the style lookup is
// case-sensitive while the pill text is upper-case either way.
INSTANTIATE_TEST_SUITE_P(
    Types, ConnectionTypeLook,
    ::testing::Values(TypeCase{"rdp", ui::palette::blue,
                               "preferences-desktop-remote-desktop-symbolic", "RDP"},
                      TypeCase{"ssh", ui::palette::green, "utilities-terminal-symbolic", "SSH"},
                      TypeCase{"vnc", ui::palette::purple, "view-reveal-symbolic", "VNC"},
                      TypeCase{"sftp", ui::palette::orange, "folder-open-symbolic", "SFTP"},
                      TypeCase{"telnet", ui::palette::grey, "insert-link-symbolic", "TELNET"},
                      TypeCase{"SSH", ui::palette::grey, "insert-link-symbolic", "SSH"}),
    [](const ::testing::TestParamInfo<TypeCase>& info) {
      // Appends _Other to the fallback cases' names.
      return std::string(info.param.type) +
             (info.param.colour == ui::palette::grey ? "_Other" : "");
    });

TEST_F(HistoryDialogTest, OnlyEntriesOfLoadedInstancesOfferConnectAgain) {
  // The error reply is queued first and broken-project is added first, so that project's load
  // fails and alpha-project receives the instance list.
  core().replyNativeError(testing::op("listInstances"), "403 forbidden");
  core().replyValue(
      testing::op("listInstances"),
      wire::makeList<GcpInstance>({instance("web-1"), instance("api-1", "us-east1-b")}));
  for (const char* project : {"broken-project", "alpha-project"}) {
    torvane::testing::awaitFuture(
        container().notifier(state::multiProjectProvider).addProject(project))
        .value();
  }
  settle();
  // An entry counts as found only when project, zone and name all match an instance of a loaded
  // project; beta-project is never added.
  remember({
      entry("web-1"),                                               // loaded
      entry("api-1"),                                               // same name, other zone
      entry("web-1", "ssh", minutes(5), "beta-project"),            // project not selected
      entry("app-1", "ssh", minutes(5), "broken-project"),          // project failed to load
      entry("web-1", "ssh", minutes(5), "alpha-project", "asia1"),  // same name, other zone
  });
  openDialog();

  EXPECT_NE(byName(std::string("connect-again-") + kWebKey), nullptr);
  EXPECT_EQ(byName(std::string("not-found-") + kWebKey), nullptr);
  for (const char* key : {"alpha-project:us-central1-a:api-1", "beta-project:us-central1-a:web-1",
                          "broken-project:us-central1-a:app-1", "alpha-project:asia1:web-1"}) {
    EXPECT_EQ(byName(std::string("connect-again-") + key), nullptr) << key;
    Gtk::Widget* missing = byName(std::string("not-found-") + key);
    ASSERT_NE(missing, nullptr) << key;
    EXPECT_EQ(missing->get_tooltip_text(), "VM not found in current projects");
  }
  EXPECT_EQ(byName(std::string("connect-again-") + kWebKey)->get_tooltip_text(), "Connect again");
}

TEST_F(HistoryDialogTest, ARowTurnsFoundWhenItsProjectFinishesLoading) {
  remember({entry("web-1")});
  core().replyValue(testing::op("listInstances"), wire::makeList<GcpInstance>({instance("web-1")}));
  // Holding the reply keeps alpha-project's load pending while the dialog opens.
  core().hold(testing::op("listInstances"));
  // Spawned without awaiting, so the load is still in progress when the dialog appears.
  async::spawn(container().notifier(state::multiProjectProvider).addProject("alpha-project"),
               "add");
  openDialog();
  // Waits until the request has actually been issued before checking the loading state.
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listInstances")) == 1; }));
  settle();
  EXPECT_NE(byName(std::string("not-found-") + kWebKey), nullptr) << "still loading";

  ASSERT_TRUE(core().releaseOne(testing::op("listInstances")));
  // After the reply is released, the open dialog turns the row found without being reopened.
  ASSERT_TRUE(pumpUntil([&] { return byName(std::string("connect-again-") + kWebKey); }));
  EXPECT_EQ(byName(std::string("not-found-") + kWebKey), nullptr);
}

TEST_F(HistoryDialogTest, AConnectionMadeElsewhereAppearsOnTop) {
  remember({entry("web-1")});
  openDialog();
  // An entry added while the dialog is open, one second old, is drawn on top and labelled as just
  // made.
  torvane::testing::awaitFuture(container()
                                    .notifier(state::connectionHistoryProvider)
                                    .addEntry(entry("db-9", "vnc", seconds(1))))
      .value();
  settle();
  const std::vector<Gtk::Widget*> rows = ui::findAll(*byName("history-list"), [](Gtk::Widget& w) {
    return w.get_name().rfind("history-row-", 0) == 0;
  });
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->get_name(), "history-row-alpha-project:us-central1-a:db-9");
  EXPECT_THAT(textsIn(rows[0]->get_name()), Contains("Just now"));
}

}  // namespace
}  // namespace torvane::app::features::history
