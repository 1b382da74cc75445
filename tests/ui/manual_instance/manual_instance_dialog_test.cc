/*
 * Drives the manual-instance dialog against the fake native core. It covers the opening form, zone
 * suggestions, the blank-field checks, a lookup that calls the CLI only after the client-library
 * call fails, and the result Add returns. Each test opens the dialog, programs replies per
 * operation with core(), fills the three entries and presses buttons by name. The future open
 * returns holds the instance and the searched project after Add, or nothing when the dialog closes
 * any other way. Replies queue per operation, and hold with releaseOne keeps a call pending.
 */
#include "app/src/features/manual_instance/manual_instance_dialog.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/entrycompletion.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/widget_search.h"
#include "tests/fixtures/log_capture/log_capture.h"
#include "tests/fixtures/screen_harness/screen_test.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "torvane/schema/codec.h"

namespace torvane::app::features::manual_instance {
namespace {

using testing::op;
using Outcome = async::Future<std::optional<ManualInstanceResult>>;

// A client-library answer with labels, osLogin and isWindows all set, which the dialog returns as
// they are.
GcpInstanceClientLib restInstance(const std::string& name) {
  GcpInstanceClientLib instance;
  instance.name = name;
  instance.status = "RUNNING";
  instance.zone = "us-east1-b";
  instance.machineType = "e2-medium";
  instance.labels = std::make_shared<const std::vector<wire::StringPair>>(
      std::vector<wire::StringPair>{{"env", "prod"}});
  instance.osLogin = true;
  instance.isWindows = true;
  return instance;
}

// A CLI answer whose status, zone, machine type and CPU count differ from restInstance's, so the
// shown values tell which path answered; its labels and flags are set so that dropping them can be
// seen.
GcpInstance cliInstance(const std::string& name) {
  GcpInstance instance;
  instance.name = name;
  instance.status = "TERMINATED";
  instance.zone = "europe-west1-b";
  instance.machineType = "n2-standard-4";
  instance.cpuCount = 4;
  instance.labels = std::make_shared<const std::vector<wire::StringPair>>(
      std::vector<wire::StringPair>{{"team", "ops"}});
  instance.osLogin = true;
  instance.isWindows = true;
  return instance;
}

// The three texts a lookup call sent.
std::vector<std::string> sentArguments(const torvane::testing::Bytes& bytes) {
  // Reads project, zone and instance, in that order, as the call's first three strings; anything
  // after them stays unread.
  wire::WireReader reader(bytes.data(), bytes.size());
  std::vector<std::string> texts;
  for (int i = 0; i < 3; ++i) texts.push_back(wire::readValue(reader, wire::Tag<std::string>{}));
  return texts;
}

class ManualInstanceDialogTest : public testing::ScreenTest {
 protected:
  ManualInstanceDialogTest() {
    // The page is set as the root's content and shown before any test opens the dialog.
    root().setContent(page_);
    page_.show_all();
  }

  Outcome open() {
    // The future is returned without waiting; tests that need the result keep it and call resultOf
    // after pressing Add or closing.
    Outcome outcome = showManualInstanceDialog(context());
    settle();
    return outcome;
  }

  void type(const std::string& field, const std::string& text) {
    auto* entry = dynamic_cast<Gtk::Entry*>(byName(field));
    ASSERT_NE(entry, nullptr) << field;
    entry->set_text(text);
  }

  void fill(const std::string& project, const std::string& zone, const std::string& name) {
    type("manual-instance-project", project);
    type("manual-instance-zone", zone);
    type("manual-instance-name", name);
  }

  std::string textOf(const std::string& name) {
    Gtk::Widget* widget = byName(name);
    return widget ? ui::textOf(*widget) : "<absent " + name + ">";
  }

  std::optional<ManualInstanceResult> resultOf(Outcome outcome) {
    // Blocks until the dialog ends; nullopt means it closed without Add.
    return torvane::testing::awaitFuture(std::move(outcome)).value();
  }

  int lookups() {
    // Both lookup operations are counted, so zero shows that neither path ran.
    return core().callCount(op("getInstanceClientLib")) + core().callCount(op("getInstanceGcloud"));
  }

  Gtk::Box page_;
};

TEST_F(ManualInstanceDialogTest, StartsEmptyWithTheFormAndNoWayToAdd) {
  open();
  ASSERT_NE(byName("manual-instance-dialog"), nullptr);
  EXPECT_NE(byText("Add Instance Manually"), nullptr);
  EXPECT_NE(byText("Add an instance when you have view permission but not list permission."),
            nullptr);
  EXPECT_EQ(textOf("manual-instance-project"), "");
  EXPECT_NE(byText("Search Instance"), nullptr);
  EXPECT_EQ(byName("manual-instance-add"), nullptr);
  EXPECT_EQ(byName("manual-instance-error"), nullptr);
  EXPECT_EQ(byName("manual-instance-found"), nullptr);
  EXPECT_NE(byName("manual-instance-cancel"), nullptr);

  auto* zone = dynamic_cast<Gtk::Entry*>(byName("manual-instance-zone"));
  ASSERT_NE(zone, nullptr);
  ASSERT_TRUE(zone->get_completion());
  // Twenty-five is the size of the suggested-zone list, the same count the empty-text case of
  // ZoneSuggestions expects.
  EXPECT_EQ(zone->get_completion()->get_model()->children().size(), 25u)
      << "the zone field offers the suggested zones";
}

// The zones the zone field's completion lists for what the field holds, in list order: the rows
// of the list its popup shows.
std::vector<std::string> offeredZones(Gtk::Entry& zone) {
  Glib::RefPtr<Gtk::EntryCompletion> completion = zone.get_completion();
  // complete() makes the completion filter its rows for the entry's text. The filtered rows are
  // then found by walking every toplevel for a tree view whose model filters the completion's own
  // model, which is the list the popup shows.
  completion->complete();
  GtkTreeModel* suggested = completion->get_model()->gobj();
  GtkTreeModel* shown = nullptr;
  std::function<void(GtkWidget*)> look = [&](GtkWidget* widget) {
    if (GTK_IS_TREE_VIEW(widget)) {
      GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(widget));
      if (GTK_IS_TREE_MODEL_FILTER(model) &&
          gtk_tree_model_filter_get_model(GTK_TREE_MODEL_FILTER(model)) == suggested) {
        shown = model;
      }
    }
    if (GTK_IS_CONTAINER(widget)) {
      GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
      for (GList* child = children; child; child = child->next) {
        look(GTK_WIDGET(child->data));
      }
      // g_list_free frees only the list; the children still belong to their container.
      g_list_free(children);
    }
  };
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) look(GTK_WIDGET(window->gobj()));
  // A marker row, not an empty list, so that no list found stays apart from a list showing no
  // rows.
  if (!shown) return {"<no list of suggestions>"};
  std::vector<std::string> zones;
  GtkTreeIter row;
  for (gboolean more = gtk_tree_model_get_iter_first(shown, &row); more;
       more = gtk_tree_model_iter_next(shown, &row)) {
    gchar* text = nullptr;
    // Column 0 holds the zone text; gtk_tree_model_get hands back a copy, hence the g_free.
    gtk_tree_model_get(shown, &row, 0, &text, -1);
    zones.emplace_back(text ? text : "");
    g_free(text);
  }
  return zones;
}

// Text typed into the zone field, how many zones should be offered, and the first and last of
// them.
struct TypedZone {
  std::string typed;
  std::size_t offered;
  std::string first;
  std::string last;
};

void PrintTo(const TypedZone& c, std::ostream* os) {
  *os << (c.typed.empty() ? "empty" : c.typed);
}

class ZoneSuggestions : public ManualInstanceDialogTest,
                        public ::testing::WithParamInterface<TypedZone> {};

TEST_P(ZoneSuggestions, OffersTheZonesContainingTheTextInListOrder) {
  open();
  type("manual-instance-zone", GetParam().typed);
  auto* zone = dynamic_cast<Gtk::Entry*>(byName("manual-instance-zone"));
  ASSERT_NE(zone, nullptr);
  const std::vector<std::string> offered = offeredZones(*zone);
  // The size is asserted first because front and back need a non-empty list.
  ASSERT_EQ(offered.size(), GetParam().offered);
  EXPECT_EQ(offered.front(), GetParam().first);
  EXPECT_EQ(offered.back(), GetParam().last);
}

// Matching ignores case and finds the text anywhere in a zone. EUROPE gives six europe zones and
// Asia-East1-B exactly one. Empty text gives all 25 in list order, from us-central1-a to
// southamerica-west1-c.
INSTANTIATE_TEST_SUITE_P(
    Typed, ZoneSuggestions,
    ::testing::Values(TypedZone{"", 25, "us-central1-a", "southamerica-west1-c"},
                      TypedZone{"west", 12, "us-west1-a", "southamerica-west1-c"},
                      TypedZone{"EUROPE", 6, "europe-west1-b", "europe-west2-c"},
                      TypedZone{"Asia-East1-B", 1, "asia-east1-b", "asia-east1-b"}));

TEST_F(ManualInstanceDialogTest, AZoneOutsideTheListIsNotOffered) {
  open();
  // This zone is not among the suggestions, so the popup's list is found but holds no rows.
  type("manual-instance-zone", "me-central2-a");
  auto* zone = dynamic_cast<Gtk::Entry*>(byName("manual-instance-zone"));
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(offeredZones(*zone).empty());
}

// The three texts typed and the required-field messages expected, one per blank field.
struct BlankFields {
  std::string project, zone, name;
  std::vector<std::string> messages;
};

void PrintTo(const BlankFields& c, std::ostream* os) {
  *os << c.messages.size() << " blank: " << (c.messages.empty() ? "" : c.messages.front());
}

class ManualInstanceValidation : public ManualInstanceDialogTest,
                                 public ::testing::WithParamInterface<BlankFields> {};

TEST_P(ManualInstanceValidation, BlankFieldsShowTheirMessagesAndNothingIsLookedUp) {
  open();
  fill(GetParam().project, GetParam().zone, GetParam().name);
  press("manual-instance-search");
  // Any blank field stops the search before either lookup is made.
  EXPECT_EQ(lookups(), 0);
  const std::vector<std::string> all = {"Project ID is required", "Zone is required",
                                        "Instance name is required"};
  // Each of the three messages must show exactly when the case lists it, and stay hidden
  // otherwise.
  for (const std::string& message : all) {
    const bool expected = std::find(GetParam().messages.begin(), GetParam().messages.end(),
                                    message) != GetParam().messages.end();
    EXPECT_EQ(byText(message) != nullptr, expected) << message;
  }
}

// Blank covers spaces, a tab, and no-break and ideographic spaces, so fields made only of Unicode
// white space count as empty, not only ASCII ones.
INSTANTIATE_TEST_SUITE_P(
    Fields, ManualInstanceValidation,
    ::testing::Values(
        BlankFields{"",
                    "",
                    "",
                    {"Project ID is required", "Zone is required", "Instance name is required"}},
        BlankFields{"  ", "us-east1-b", "vm", {"Project ID is required"}},
        BlankFields{"p", "\t", "vm", {"Zone is required"}},
        BlankFields{"p", "us-east1-b", " \u00a0\u3000", {"Instance name is required"}}));

TEST_F(ManualInstanceDialogTest, AMessageGoesOnceTheFieldIsFilledAndSearchedAgain) {
  open();
  fill("", "us-east1-b", "vm-1");
  press("manual-instance-search");
  ASSERT_NE(byText("Project ID is required"), nullptr);
  // The reply is programmed only now, after the first search stopped at validation without
  // calling.
  core().replyValue(op("getInstanceClientLib"), restInstance("vm-1"));
  type("manual-instance-project", "proj");
  press("manual-instance-search");
  EXPECT_EQ(byText("Project ID is required"), nullptr);
}

TEST_F(ManualInstanceDialogTest, RestFindsTheInstanceWithTrimmedTextsAndAddReturnsIt) {
  Outcome outcome = open();
  core().replyValue(op("getInstanceClientLib"), restInstance("vm-1"));
  // Each text carries white space on its edges, including no-break and em spaces; the call
  // receives all three trimmed.
  fill("  my-project\u00a0", " us-east1-b ", "\tvm-1\u2003");
  press("manual-instance-search");

  EXPECT_EQ(sentArguments(core().callArguments(op("getInstanceClientLib"))),
            (std::vector<std::string>{"my-project", "us-east1-b", "vm-1"}));
  // When the client-library call succeeds, the CLI is never called.
  EXPECT_EQ(core().callCount(op("getInstanceGcloud")), 0);
  ASSERT_NE(byName("manual-instance-found"), nullptr);
  EXPECT_NE(byText("Instance Found!"), nullptr);
  EXPECT_EQ(textOf("manual-instance-source"), "via REST API");
  EXPECT_EQ(textOf("manual-instance-found-name"), "vm-1");
  EXPECT_EQ(textOf("manual-instance-found-status"), "RUNNING");
  EXPECT_EQ(textOf("manual-instance-found-zone"), "us-east1-b");
  EXPECT_EQ(textOf("manual-instance-found-machine-type"), "e2-medium");
  EXPECT_NE(byText("Machine Type:"), nullptr);

  press("manual-instance-add");
  const std::optional<ManualInstanceResult> result = resultOf(outcome);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->projectId, "my-project");
  EXPECT_EQ(result->instance.name, "vm-1");
  EXPECT_TRUE(result->instance.isWindows) << "the REST answer is taken as it is";
  EXPECT_EQ(root().openDialogCount(), 0u);
}

TEST_F(ManualInstanceDialogTest, WhenRestFailsTheCliCopyHasNoLabelsAndIsNeitherWindowsNorOsLogin) {
  // The capture collects the log so the test can check the message written when the first path
  // fails.
  torvane::testing::LogCapture logs("torvane");
  Outcome outcome = open();
  core().replyNativeError(op("getInstanceClientLib"), "403 forbidden");
  core().replyValue(op("getInstanceGcloud"), cliInstance("vm-2"));
  fill("p", "europe-west1-b", "vm-2");
  press("manual-instance-search");

  // The client-library failure is logged in its printed form and then the CLI is tried; the dialog
  // does not show it.
  EXPECT_TRUE(logs.contains("REST API failed: NativeError(403 forbidden), trying gcloud CLI..."));
  EXPECT_EQ(sentArguments(core().callArguments(op("getInstanceGcloud"))),
            (std::vector<std::string>{"p", "europe-west1-b", "vm-2"}));
  EXPECT_EQ(textOf("manual-instance-source"), "via gcloud CLI");
  EXPECT_EQ(textOf("manual-instance-found-status"), "TERMINATED");
  EXPECT_EQ(byName("manual-instance-error"), nullptr) << "the first failure is not shown";

  press("manual-instance-add");
  const std::optional<ManualInstanceResult> result = resultOf(outcome);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->instance.machineType, "n2-standard-4");
  EXPECT_EQ(result->instance.cpuCount, 4u);
  // The CLI copy keeps its machine type and CPU count but loses labels, isWindows and osLogin,
  // although cliInstance sets them.
  ASSERT_NE(result->instance.labels, nullptr);
  EXPECT_TRUE(result->instance.labels->empty());
  EXPECT_FALSE(result->instance.isWindows);
  EXPECT_FALSE(result->instance.osLogin);
}

TEST_F(ManualInstanceDialogTest, WhenBothFailTheCliTextShowsWithItsParenthesesBalanced) {
  open();
  core().replyNativeError(op("getInstanceClientLib"), "REST said no");
  core().replyNativeError(op("getInstanceGcloud"), "instance not found (404)");
  fill("p", "us-east1-b", "gone");
  press("manual-instance-search");

  ASSERT_NE(byName("manual-instance-error"), nullptr);
  // Only the CLI's failure is shown, turned into words: its 404 text maps to the fixed cause, and
  // the client-library text does not appear.
  EXPECT_EQ(textOf("manual-instance-error-text"), "Resource not found.");
  EXPECT_EQ(byName("manual-instance-add"), nullptr);
  EXPECT_EQ(byName("manual-instance-found"), nullptr);
  // After the failure the search button is enabled again for another try.
  EXPECT_TRUE(byName("manual-instance-search")->get_sensitive());
}

TEST_F(ManualInstanceDialogTest, WhileSearchingTheButtonIsDisabledAndSaysSo) {
  open();
  // The hold is set before the reply, so the reply waits until releaseOne.
  core().hold(op("getInstanceClientLib"));
  core().replyValue(op("getInstanceClientLib"), restInstance("vm-1"));
  fill("p", "us-east1-b", "vm-1");
  press("manual-instance-search");

  EXPECT_FALSE(byName("manual-instance-search")->get_sensitive());
  EXPECT_NE(byText("Searching…"), nullptr);
  EXPECT_EQ(byText("Search Instance"), nullptr);

  ASSERT_TRUE(core().releaseOne(op("getInstanceClientLib")));
  ASSERT_TRUE(pumpUntil([&] { return byName("manual-instance-found") != nullptr; }));
  EXPECT_TRUE(byName("manual-instance-search")->get_sensitive());
  EXPECT_NE(byText("Search Instance"), nullptr);
}

TEST_F(ManualInstanceDialogTest, AFailedSearchAfterASuccessfulOneTakesAddAway) {
  open();
  // Replies are queued: the first search finds the instance, the second finds nothing.
  core().replyValue(op("getInstanceClientLib"), restInstance("vm-1"));
  // After restInstance, the next client-library reply is an error, and the CLI reply is an error
  // too.
  core().replyNativeError(op("getInstanceClientLib"), "no");
  core().replyNativeError(op("getInstanceGcloud"), "not found");
  fill("p", "us-east1-b", "vm-1");
  press("manual-instance-search");
  ASSERT_NE(byName("manual-instance-add"), nullptr);

  type("manual-instance-name", "vm-2");
  // The second search fails on both paths, removing the earlier found result and its Add button.
  press("manual-instance-search");
  EXPECT_EQ(byName("manual-instance-add"), nullptr);
  EXPECT_EQ(byName("manual-instance-found"), nullptr);
  // "not found" has no mapped cause, so it shows as it is.
  EXPECT_EQ(textOf("manual-instance-error-text"), "not found");
}

// The instance was found in the project that was searched: editing the field afterwards must
// not file it under another project.
TEST_F(ManualInstanceDialogTest, AddReturnsTheSearchedProjectEvenAfterTheFieldChanged) {
  Outcome outcome = open();
  core().replyValue(op("getInstanceClientLib"), restInstance("vm-1"));
  // The result records the trimmed project text of the search, not what the field holds when Add
  // is pressed.
  fill(" searched-project ", "us-east1-b", "vm-1");
  press("manual-instance-search");
  type("manual-instance-project", "  other-project ");
  ASSERT_NE(byName("manual-instance-found"), nullptr) << "the result stays while fields change";

  press("manual-instance-add");
  const std::optional<ManualInstanceResult> result = resultOf(outcome);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->projectId, "searched-project");
}

// The three ways the dialog is closed other than Add.
enum class ClosePath { cancelButton, escape, fromCode };

void PrintTo(ClosePath path, std::ostream* os) {
  *os << (path == ClosePath::cancelButton ? "cancel"
          : path == ClosePath::escape     ? "escape"
                                          : "code");
}

class ManualInstanceClosing : public ManualInstanceDialogTest,
                              public ::testing::WithParamInterface<ClosePath> {
 protected:
  void closeTheDialog() {
    switch (GetParam()) {
      case ClosePath::cancelButton:
        press("manual-instance-cancel");
        break;
      case ClosePath::escape:
        // Escape is pressed in the project entry, where the dialog starts its focus.
        ui::testing::pressKey(*byName("manual-instance-project"), GDK_KEY_Escape);
        break;
      case ClosePath::fromCode:
        // Closing from code cancels every open dialog at once.
        root().cancelAllDialogs();
        break;
    }
    settle();
  }
};

// Closing discards the found instance, so the future holds nothing.
TEST_P(ManualInstanceClosing, GivesNoResultEvenWithAFoundInstance) {
  Outcome outcome = open();
  core().replyValue(op("getInstanceClientLib"), restInstance("vm-1"));
  fill("p", "us-east1-b", "vm-1");
  press("manual-instance-search");
  ASSERT_NE(byName("manual-instance-add"), nullptr);

  closeTheDialog();
  EXPECT_FALSE(resultOf(outcome).has_value());
  EXPECT_EQ(byName("manual-instance-dialog"), nullptr);
}

// The lookup is held until after the close; its late answer must open nothing, post no snackbar
// and leave the result empty.
TEST_P(ManualInstanceClosing, ALookupEndingAfterTheDialogClosedIsDiscarded) {
  Outcome outcome = open();
  core().hold(op("getInstanceClientLib"));
  core().replyValue(op("getInstanceClientLib"), restInstance("vm-1"));
  fill("p", "us-east1-b", "vm-1");
  press("manual-instance-search");

  closeTheDialog();
  ASSERT_TRUE(core().releaseOne(op("getInstanceClientLib")));
  settle();
  EXPECT_FALSE(resultOf(outcome).has_value());
  EXPECT_EQ(root().openDialogCount(), 0u);
  EXPECT_EQ(snackbar(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, ManualInstanceClosing,
                         ::testing::Values(ClosePath::cancelButton, ClosePath::escape,
                                           ClosePath::fromCode));

TEST_F(ManualInstanceDialogTest, TheKeyboardStartsInTheFirstFieldAndEnterSearches) {
  // The reply is programmed before open; it waits in the queue until the search calls.
  core().replyValue(op("getInstanceClientLib"), restInstance("web-1"));
  open();
  ASSERT_EQ(focusedName(), "manual-instance-project");
  fill("my-project", "us-east1-b", "web-1");
  // Enter in any field runs the dialog's search, as the button does.
  byName("manual-instance-name")->grab_focus();
  // Enter is pressed in the last field, not the button, and the page is pumped until the found
  // result shows.
  ui::testing::pressKey(*byName("manual-instance-name"), GDK_KEY_Return);
  ASSERT_TRUE(pumpUntil([&] { return byName("manual-instance-found") != nullptr; }));
  // Exactly one lookup follows Enter, because the client-library call succeeds.
  EXPECT_EQ(lookups(), 1);
}

TEST_F(ManualInstanceDialogTest, SpeaksSpanish) {
  useSpanish(true);
  open();
  // These replies are set before the first search, but blank fields stop that search, so they wait
  // for the filled one.
  core().replyNativeError(op("getInstanceClientLib"), "no");
  core().replyValue(op("getInstanceGcloud"), cliInstance("vm-2"));
  EXPECT_NE(byText("Añadir instancia manualmente"), nullptr);
  EXPECT_NE(byText("Buscar instancia"), nullptr);
  EXPECT_NE(byText("Cancelar"), nullptr);
  press("manual-instance-search");
  EXPECT_NE(byText("El ID del proyecto es obligatorio"), nullptr);
  EXPECT_NE(byText("La zona es obligatoria"), nullptr);
  EXPECT_NE(byText("El nombre de la instancia es obligatorio"), nullptr);

  fill("p", "europe-west1-b", "vm-2");
  press("manual-instance-search");
  EXPECT_NE(byText("¡Instancia encontrada!"), nullptr);
  // This source text shows the CLI path answered, since the client-library call was programmed to
  // fail.
  EXPECT_EQ(textOf("manual-instance-source"), "vía gcloud CLI");
  EXPECT_NE(byText("Tipo de máquina:"), nullptr);
  EXPECT_NE(byText("Añadir instancia"), nullptr);
}

}  // namespace
}  // namespace torvane::app::features::manual_instance
