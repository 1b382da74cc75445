// RDP credentials belong to one instance: a VM of the same name in another project never sees
// them, and what earlier versions stored under the bare name stays reachable without leaking.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>

#include <map>
#include <string>
#include <vector>

#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/workspace/fake_secret_store.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

using Secrets = std::map<std::string, std::string>;

// Copies the shared detailed VM and only changes its project, so webIn("production") and
// webIn("staging") are same-named instances that differ by project alone. The saved keys below
// show how such an instance is keyed: "production:zone-a:web".
state::ProjectAwareInstance webIn(const std::string& projectId) {
  state::ProjectAwareInstance instance = detailedVm();
  instance.projectId = projectId;
  return instance;
}

class RdpCredentialsPerInstance : public OverviewTest {
 protected:
  RdpCredentialsPerInstance() {
    // Canned replies for the two native calls a Connect makes, the tunnel port and the launched
    // client. With these, every Connect in this suite gets as far as launchRdp.
    core().replyValue(testing::op("startConnection"), uint16_t{40389});
    core().replyValue(testing::op("launchRdp"), RdpLaunchResult{RdpClientType::remmina, false});
  }

  // The tree lists these instances, each in its project's loaded list; `loading` is selected too
  // and still loading when given.
  void list(const std::vector<state::ProjectAwareInstance>& instances,
            const std::string& loading = "") {
    // Pending work is drained before and after the state change, so the tree shows exactly this
    // listing when the caller goes on.
    settle();
    state::MultiProjectState next;
    for (const state::ProjectAwareInstance& listed : instances) {
      // Looks up a project built earlier in this same pass. A second instance of that project is
      // appended to its list instead of replacing it. Only a project's first instance adds the id
      // to selectedProjectIds, so an id is never selected twice.
      const state::ProjectLoadState* known = next.projectStates.find(listed.projectId);
      // A copy, because the map is rebuilt through with() instead of being edited in place.
      std::vector<GcpInstance> list = known ? known->instances : std::vector<GcpInstance>{};
      list.push_back(listed.instance);
      if (!known) next.selectedProjectIds.push_back(listed.projectId);
      next.projectStates = next.projectStates.with(
          listed.projectId, state::ProjectLoadState::loaded(std::move(list)));
    }
    // The loading project is selected but has no instance list yet. That lets the "another project
    // still loading" case below leave open whether the name is unique.
    if (!loading.empty()) {
      next.selectedProjectIds.push_back(loading);
      next.projectStates = next.projectStates.with(loading, state::ProjectLoadState::loading());
    }
    // The whole listing is published in one state change, so the tree never sees part of it.
    container().notifier(state::multiProjectProvider).setState(std::move(next));
    settle();
  }

  // Opens the instance's overview and presses its RDP button, as the user does.
  void openRdpFor(const state::ProjectAwareInstance& instance) {
    OverviewTab& tab = openOverview(instance);
    auto* button = dynamic_cast<Gtk::Button*>(ui::findByName(tab, "overview-rdp"));
    // An ASSERT in a void helper only returns from the helper. The calling test then goes on and
    // fails at its next check of the dialog.
    ASSERT_NE(button, nullptr);
    button->clicked();
    ASSERT_TRUE(pumpUntil([&] { return shown("rdp-dialog"); }));
  }

  Gtk::CheckButton& saveBox() {
    // A dynamic_cast to a reference throws std::bad_cast when the named widget is not a check
    // button, instead of returning null.
    return dynamic_cast<Gtk::CheckButton&>(*byName("rdp-save-credentials"));
  }

  // Presses "Connect" and waits for launch `index` to reach the native core.
  void connect(int index) {
    press("rdp-connect");
    // index counts from zero and callCount is cumulative over the whole test. So launch 0 is done
    // when launchRdp has been called once, and launch 1 when it has been called twice.
    ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("launchRdp")) == index + 1; }));
  }

  // The user name launch `index` sent.
  std::optional<std::string> sentUser(int index) {
    // The arguments are read back in the order they were written. A uint16_t and a string are read
    // and discarded to reach the RdpSettings.
    const torvane::testing::Bytes bytes = core().callArguments(testing::op("launchRdp"), index);
    wire::WireReader reader(bytes.data(), bytes.size());
    wire::readValue(reader, wire::Tag<uint16_t>{});
    wire::readValue(reader, wire::Tag<std::string>{});
    // An empty user name field sends nullopt, not an empty string, as the staging expectation
    // below relies on.
    return wire::readValue(reader, wire::Tag<RdpSettings>{}).username;
  }

  // Tests seed and inspect the fake's `secrets` map directly. They flip failReads or failWrites to
  // make the store's calls fail.
  FakeSecretStore secrets_{store_.messenger()};
};

TEST_F(RdpCredentialsPerInstance, SavedForOneVmTheyAreNotOfferedToItsNamesakeInAnotherProject) {
  const state::ProjectAwareInstance production = webIn("production");
  const state::ProjectAwareInstance staging = webIn("staging");
  list({production, staging});

  openRdpFor(production);
  typeInto("rdp-username", "admin");
  typeInto("rdp-password", "prod-secret");
  saveBox().set_active(true);
  // Ticking save and connecting writes exactly two entries, both under the instance's key.
  // Comparing the whole map also proves that no bare-name copy was written.
  connect(0);
  const Secrets saved = {{"rdp_user_production:zone-a:web", "admin"},
                         {"rdp_pass_production:zone-a:web", "prod-secret"}};
  EXPECT_EQ(secrets_.secrets, saved);

  openRdpFor(staging);
  // Production's entry exists, but the staging dialog opens blank with save unticked, because the
  // keys differ only by project.
  EXPECT_EQ(textOf("rdp-username"), "");
  EXPECT_EQ(textOf("rdp-password"), "");
  EXPECT_FALSE(saveBox().get_active());
  connect(1);
  EXPECT_EQ(sentUser(1), std::nullopt) << "production's user is not sent for staging";
  // Save stayed unticked for staging, so Connect writes nothing for it. Leaving the box unticked
  // does not delete another instance's entry either.
  EXPECT_EQ(secrets_.secrets, saved) << "staging's Connect leaves production's entry alone";

  openRdpFor(production);
  EXPECT_EQ(textOf("rdp-username"), "admin");
  EXPECT_EQ(textOf("rdp-password"), "prod-secret");
}

// kBareEntry is the form keyed by VM name alone. kMovedEntry holds the same values under the
// instance's key, which is what an offered entry turns into after Connect.
const Secrets kBareEntry = {{"rdp_user_web", "old-admin"}, {"rdp_pass_web", "old-secret"}};
const Secrets kMovedEntry = {{"rdp_user_production:zone-a:web", "old-admin"},
                             {"rdp_pass_production:zone-a:web", "old-secret"}};

// One listing per case: `listed` and `loading` go straight to list(), and `offered` is the
// expected outcome for production's web.
struct BareEntryCase {
  const char* what;
  std::vector<state::ProjectAwareInstance> listed;
  const char* loading;  // a selected project whose list is not known yet; "" for none
  bool offered;
};

// Lets gtest print the case's label in failure messages and test names, instead of the struct's
// raw bytes.
void PrintTo(const BareEntryCase& c, std::ostream* out) {
  *out << c.what;
}

class BareNameEntry : public RdpCredentialsPerInstance,
                      public ::testing::WithParamInterface<BareEntryCase> {};

// The dialog is always opened for production's web, and only the listing changes. When offered,
// the fields are filled, save is ticked, the old user is sent, and Connect moves the pair to the
// instance key. When not offered, nothing is filled, save stays unticked and the store is left
// exactly as seeded.
TEST_P(BareNameEntry, IsOfferedOnlyToTheOneListedVmOfItsNameAndMovesToItOnConnect) {
  const BareEntryCase& c = GetParam();
  secrets_.secrets = kBareEntry;
  list(c.listed, c.loading);
  openRdpFor(webIn("production"));
  EXPECT_EQ(textOf("rdp-username"), c.offered ? "old-admin" : "");
  EXPECT_EQ(textOf("rdp-password"), c.offered ? "old-secret" : "");
  EXPECT_EQ(saveBox().get_active(), c.offered);
  connect(0);
  EXPECT_EQ(sentUser(0), c.offered ? std::optional<std::string>("old-admin") : std::nullopt);
  EXPECT_EQ(secrets_.secrets, c.offered ? kMovedEntry : kBareEntry)
      << "moved to the instance's key when offered; otherwise another VM's, left alone";
}

// Only the first case lists exactly one web with no project pending. The second lists two webs. In
// the third, staging may still turn out to hold a web. In the fourth, the opened web is not in the
// listing at all, so the bare entry must belong to the one web that is listed.
INSTANTIATE_TEST_SUITE_P(
    Listings, BareNameEntry,
    ::testing::Values(
        BareEntryCase{"the one VM of that name", {webIn("production"), vm("db")}, "", true},
        BareEntryCase{"two VMs of that name", {webIn("production"), webIn("staging")}, "", false},
        BareEntryCase{"another project still loading", {webIn("production")}, "staging", false},
        BareEntryCase{"only another VM of that name", {webIn("staging")}, "", false}));

TEST_F(RdpCredentialsPerInstance, AFailedMoveKeepsTheBareEntryUntilTheNewOneIsWritten) {
  secrets_.secrets = kBareEntry;
  list({webIn("production")});
  openRdpFor(webIn("production"));
  // Writes start failing only after the dialog has read and offered the bare entry.
  secrets_.failWrites = true;
  press("rdp-connect");
  ASSERT_TRUE(pumpUntil([&] { return shown("rdp-store-failure"); }));
  // The bare entry is still whole, so the old pair is not removed before the new pair has been
  // written.
  EXPECT_EQ(secrets_.secrets, kBareEntry);
  secrets_.failWrites = false;
  // connect(0) waits for the first launchRdp call. Its passing shows that the failed press never
  // launched the client.
  connect(0);
  EXPECT_EQ(secrets_.secrets, kMovedEntry);
}

TEST_F(RdpCredentialsPerInstance, UntickingSaveOnTheOfferedBareEntryClearsIt) {
  secrets_.secrets = kBareEntry;
  list({webIn("production")});
  openRdpFor(webIn("production"));
  // The box starts ticked only because the bare entry was offered. clicked() toggles it off.
  ASSERT_TRUE(saveBox().get_active());
  saveBox().clicked();
  connect(0);
  // Unticking removes the offered bare pair and writes nothing under the instance key, leaving the
  // store empty.
  EXPECT_TRUE(secrets_.secrets.empty()) << "the user cleared what the dialog offered";
}

TEST_F(RdpCredentialsPerInstance, AfterAFailedReadSavingLeavesTheBareEntryInPlace) {
  secrets_.secrets = kBareEntry;
  list({webIn("production")});
  // Reads fail only while the dialog opens, so it cannot learn the bare entry and offers nothing.
  // Reads work again before the user edits.
  secrets_.failReads = true;
  openRdpFor(webIn("production"));
  secrets_.failReads = false;
  typeInto("rdp-username", "new-admin");
  // The box was unticked because nothing was offered, so clicked() ticks it.
  saveBox().clicked();
  connect(0);
  Secrets expected = kBareEntry;
  expected["rdp_user_production:zone-a:web"] = "new-admin";
  // The password field was left empty and is stored as an empty string next to the new user.
  expected["rdp_pass_production:zone-a:web"] = "";
  EXPECT_EQ(secrets_.secrets, expected) << "unread, the bare entry is not known to be this VM's";
}

}  // namespace
}  // namespace torvane::app::features::workspace
