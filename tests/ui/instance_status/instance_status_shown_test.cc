// An instance's status reads the same on every screen that shows it: each place, drawn in Spanish,
// says the state in the tree's words, and a state the application does not know as the cloud
// wrote it.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/entry.h>
#include <gtkmm/notebook.h>

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "app/src/features/diagnostics_panel/diagnostics_panel.h"
#include "app/src/features/manual_instance/manual_instance_dialog.h"
#include "app/src/features/resource_tree/resource_tree.h"
#include "app/src/features/resource_tree/tree_layout.h"
#include "app/src/features/workspace/overview/overview_tab.h"
#include "app/src/state/history/favorites_notifier.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/tools_support/tool_screen_test.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

// Every place builds its instance from these values, so the expected texts below can spell out the
// zone and the machine type.
constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "zone-a";
constexpr char kMachine[] = "e2-small";

class InstanceStatusShown;

// One screen that shows a status. The test compares shownText for the cloud word with around
// applied to the expected Spanish word.
struct Place {
  const char* name;
  // Shows an instance of that status there as the user reaches it, and returns the drawn text.
  std::function<std::string(InstanceStatusShown&, const std::string& status)> shownText;
  // What the place draws around the status word.
  std::function<std::string(const std::string& word)> around;
};

// A status as the cloud sends it, paired with the word the Spanish tree shows for it.
struct Status {
  const char* cloud;
  const char* spanish;
};

// Gives googletest a readable parameter name in failure output instead of a byte dump of the
// struct.
void PrintTo(const Place& place, std::ostream* out) {
  *out << place.name;
}

void PrintTo(const Status& status, std::ostream* out) {
  *out << status.cloud;
}

class InstanceStatusShown : public ToolScreenTest,
                            public ::testing::WithParamInterface<std::tuple<Place, Status>> {
 public:
  // Spanish is switched on before any place is built, so every case draws in Spanish.
  InstanceStatusShown() {
    useSpanish(true);
    // Let the holders' first background loads end before the test writes their values.
    container().read(state::multiProjectProvider);
    container().read(state::favoritesProvider);
    settle();
  }

  // The instance web of that status, as the lists (GcpInstance) or the lookup's REST call
  // (GcpInstanceClientLib) give it.
  template <class Record = GcpInstance>
  static Record vm(const std::string& status) {
    Record instance;
    instance.name = "web";
    instance.status = status;
    instance.zone = kZone;
    instance.machineType = kMachine;
    instance.labels = wire::makeList<wire::StringPair>({});
    return instance;
  }

  // The tree over one project holding that instance, and its row.
  Gtk::TreeModel::iterator treeRow(const std::string& status) {
    // One selected project, loaded with the single instance, is written to the holder before the
    // tree is created, so the tree's first build already shows the row.
    state::MultiProjectState projects;
    projects.selectedProjectIds.push_back(kProject);
    projects.projectStates =
        projects.projectStates.with(kProject, state::ProjectLoadState::loaded({vm(status)}));
    container().notifier(state::multiProjectProvider).setState(std::move(projects));
    tree_ = std::make_unique<resource_tree::ResourceTree>(context());
    show(*tree_);
    settle();
    resource_tree::InstanceTreeView& view = tree_->treeView();
    const std::optional<Gtk::TreePath> path =
        view.pathOf(std::string(kProject) + ":" + kZone + ":web");
    // An empty iterator tells the callers there is no row, and they report "<no row>" instead of
    // reading it.
    if (!path) return {};
    return view.get_model()->get_iter(*path);
  }

  // The row's text as its cell draws it.
  std::string drawnRow(const std::string& status) {
    const Gtk::TreeModel::iterator iter = treeRow(status);
    if (!iter) return "<no row>";
    Gtk::TreeViewColumn* column = tree_->treeView().get_column(0);
    // Runs the column's cell data function for this row, so the renderers' properties hold what
    // would be drawn without a real draw.
    column->cell_set_cell_data(tree_->treeView().get_model(), iter, false, false);
    // The first text renderer in the column gives the row's text; other renderers, such as icons,
    // are passed over.
    for (Gtk::CellRenderer* cell : column->get_cells()) {
      if (auto* text = dynamic_cast<Gtk::CellRendererText*>(cell)) {
        return text->property_text().get_value();
      }
    }
    return "<no text cell>";
  }

  std::string rowTooltipText(const std::string& status) {
    const Gtk::TreeModel::iterator iter = treeRow(status);
    if (!iter) return "<no row>";
    // Turns the GTK iterator into the model's row, which is what the tooltip text is built from.
    return resource_tree::rowTooltip(*tree_->treeView().model().rowAt(iter.gobj()));
  }

  std::string overviewHeader(const std::string& status) {
    state::WorkspaceSession session;
    session.id = "overview-1";
    session.instance = {kProject, vm(status)};
    overview_ = std::make_unique<workspace::OverviewTab>(context(), session);
    show(*overview_);
    settle();
    return textOf("overview-zone-status");
  }

  std::string diagnosticsStatus(const std::string& status) {
    VmDiagnostics diagnostics;
    diagnostics.projectId = kProject;
    diagnostics.zone = kZone;
    diagnostics.status = status;
    diagnostics.machineType = kMachine;
    // Both replies are queued before the panel opens, so its requests for diagnostics and serial
    // output find answers.
    core().replyValue(testing::op("getInstanceDiagnostics"), diagnostics);
    SerialPortOutput serial;
    serial.contents = "boot";
    serial.fetchedAt = "2026-01-01T10:20:30Z";
    core().replyValue(testing::op("getSerialOutput"), serial);
    async::spawn(showDiagnosticsPanel(context(), {kProject, kZone, "web"}));
    settle();
    auto* tabs = dynamic_cast<Gtk::Notebook*>(byName("diagnostics-tabs"));
    if (tabs == nullptr) return "<no tabs>";
    // Page index 1 holds the status label, and it is filled asynchronously, hence the wait before
    // reading.
    tabs->set_current_page(1);
    waitFor("vm-status");
    return textOf("vm-status");
  }

  std::string manualLookupStatus(const std::string& status) {
    // The manual lookup reads the client-library record type, so the reply is built with that type
    // rather than GcpInstance.
    core().replyValue(testing::op("getInstanceClientLib"), vm<GcpInstanceClientLib>(status));
    // The dialog's future is stored in the fixture, so it outlives this call while the test drives
    // the dialog.
    lookup_.emplace(manual_instance::showManualInstanceDialog(context()));
    settle();
    type("manual-instance-project", kProject);
    type("manual-instance-zone", kZone);
    type("manual-instance-name", "web");
    press("manual-instance-search");
    waitFor("manual-instance-found-status");
    return textOf("manual-instance-found-status");
  }

 private:
  void type(const std::string& field, const std::string& text) {
    auto* entry = dynamic_cast<Gtk::Entry*>(byName(field));
    // ASSERT_NE returns only from this helper, so a missing field fails the test but the caller
    // goes on.
    ASSERT_NE(entry, nullptr) << field;
    entry->set_text(text);
  }

  // These members hold the shown widgets for the life of the fixture.
  std::unique_ptr<resource_tree::ResourceTree> tree_;
  std::unique_ptr<workspace::OverviewTab> overview_;
  std::optional<async::Future<std::optional<manual_instance::ManualInstanceResult>>> lookup_;
};

// The tree row and its tooltip end in " • e2-small".
const std::string kRowEnd = std::string(" • ") + kMachine;

const Place kPlaces[] = {
    {"tree row", [](InstanceStatusShown& t, const std::string& s) { return t.drawnRow(s); },
     [](const std::string& word) {
       // E.g. RUNNING is expected as "web\nEN EJECUCIÓN • e2-small".
       return "web\n" + word + kRowEnd;
     }},
    {"tree tooltip",
     [](InstanceStatusShown& t, const std::string& s) { return t.rowTooltipText(s); },
     [](const std::string& word) {
       return "web\n" + word + kRowEnd;
     }},
    {"overview header",
     [](InstanceStatusShown& t, const std::string& s) { return t.overviewHeader(s); },
     [](const std::string& word) {
       // Two spaces on each side of the dot, e.g. "zone-a  •  DETENIDA".
       return std::string(kZone) + "  •  " + word;
     }},
    {"diagnostics",
     [](InstanceStatusShown& t, const std::string& s) { return t.diagnosticsStatus(s); },
     [](const std::string& word) {
       return word;
     }},
    {"manual lookup",
     [](InstanceStatusShown& t, const std::string& s) { return t.manualLookupStatus(s); },
     [](const std::string& word) {
       return word;
     }},
};

// TERMINATED and STOPPED both read DETENIDA, so two cloud states share one word.
const Status kStatuses[] = {
    {"RUNNING", "EN EJECUCIÓN"},
    {"TERMINATED", "DETENIDA"},
    {"STOPPED", "DETENIDA"},
    {"STOPPING", "DETENIENDO"},
    {"SUSPENDED", "SUSPENDIDA"},
    {"SUSPENDING", "SUSPENDIENDO"},
    {"PROVISIONING", "APROVISIONANDO"},
    {"STAGING", "PREPARANDO"},
    {"REPAIRING", "REPARANDO"},
    // A state the application does not know yet shows as the cloud wrote it.
    {"HIBERNATING", "HIBERNATING"},
};

TEST_P(InstanceStatusShown, EachPlaceSaysTheStatusInTheTreesWords) {
  const auto& [place, status] = GetParam();
  // The place is fed the cloud word; the expected text wraps the Spanish word, which for
  // HIBERNATING is the cloud word itself.
  EXPECT_EQ(place.shownText(*this, status.cloud), place.around(status.spanish));
}

// Test names may hold only letters, digits and underscores. Spaces are dropped and the next letter
// is uppercased, so "tree row" with RUNNING becomes "TreeRow_RUNNING".
std::string caseName(const ::testing::TestParamInfo<std::tuple<Place, Status>>& info) {
  std::string name;
  bool upper = true;
  for (const char* c = std::get<0>(info.param).name; *c; ++c) {
    if (*c == ' ') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    upper = false;
  }
  return name + "_" + std::get<1>(info.param).cloud;
}

// Every place is crossed with every status: 5 × 10 = 50 cases.
INSTANTIATE_TEST_SUITE_P(Places, InstanceStatusShown,
                         ::testing::Combine(::testing::ValuesIn(kPlaces),
                                            ::testing::ValuesIn(kStatuses)),
                         caseName);

}  // namespace
}  // namespace torvane::app::features::diagnostics_panel
