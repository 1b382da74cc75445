// Every command the application hands the user, with the cloud's names in it: a name that breaks
// the cloud's naming rule is said, escaped, and no command is offered for it; with names that
// follow it, what is drawn is what is copied, nothing in it is hidden or reordered, and dash (the
// system's sh) and bash, given the copy, make exactly the calls meant with each name one word as
// it came, and run nothing else.
#include <atkmm/object.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "app/src/features/diagnostics_panel/diagnostics_panel.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_manager_dialog.h"
#include "tests/fixtures/support/pasted_commands.h"
#include "tests/ui/outside_text/outside_text_table.h"
#include "torvane/schema/shell_words.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

using torvane::fixtures::PastedCall;
using torvane::testing::HostileText;
using torvane::testing::unseenIn;
using Words = std::vector<std::string>;

// What the user got: the command as drawn (empty when it is only copied) and as copied, and the
// calls it is meant to make; or, in its place, what the screen said.
struct HandedCommand {
  std::string drawn;
  std::string copied;
  std::vector<Words> meant;
  std::string said;
};

class CommandsOutsideText;

struct CommandProducer {
  const char* what;
  // Opens the screen with `name` (a VM's, a disk's) as the cloud gives it, and copies the command
  // as the user does.
  std::function<HandedCommand(CommandsOutsideText&, const std::string& name)> walk;
  // Whether the screen checks the names itself; else the native core words the command and
  // offers none for a name that breaks the rule (tests/native/doctor), and the screen is only
  // given names that follow it.
  bool screenChecksNames = true;
};

void PrintTo(const CommandProducer& producer, std::ostream* out) {
  *out << producer.what;
}

class CommandsOutsideText : public OutsideTextTable<CommandProducer> {
 public:
  // The snapshot of `disk` of the VM `vm` restored as the disk the dialog offers; the boot disk
  // is `bootDisk`.
  HandedCommand restoreWith(const std::string& vm, const std::string& disk,
                            const std::string& bootDisk) {
    GcpSnapshot snapshot;
    snapshot.name = "snap-1";
    snapshot.status = "READY";
    snapshot.creationTimestamp = "2024-03-05T07:08:09Z";
    snapshot.sourceDisk = disk;
    snapshot.diskSizeGb = 10;
    core().replyValue(testing::op("listSnapshots"), wire::makeList<GcpSnapshot>({snapshot}));
    core().replyUnit(testing::op("createDiskFromSnapshot"));
    core().replyValue(testing::op("getBootDiskName"), bootDisk);
    async::spawn(
        snapshot_manager_dialog::showSnapshotManager(context(), {"alpha-project", "zone-a", vm}));
    EXPECT_TRUE(pumpUntil([&] { return isShown("snapshot-snap-1-restore"); }));
    press("snapshot-snap-1-restore");
    EXPECT_TRUE(pumpUntil([&] { return isShown("restore-create"); }));
    restored_ = textOf("restore-disk-name");
    press("restore-create");
    EXPECT_TRUE(pumpUntil([&] { return isShown("restore-commands-dialog"); }));
    if (isShown("restore-no-commands")) {
      EXPECT_FALSE(isShown("restore-copy"));
      return {{}, {}, {}, textOf("restore-no-commands")};
    }
    const std::string drawn = textOf("restore-script");
    press("restore-copy");
    return {drawn, clipboardSeenByAnotherClient(), {}, {}};
  }

  std::string restored_;
};

Words gcloud(std::initializer_list<std::string> words) {
  Words all{"gcloud"};
  all.insert(all.end(), words);
  return all;
}

std::vector<Words> swapping(const std::string& vm, const std::string& disk,
                            const std::string& restored, bool boot) {
  Words attach = gcloud({"compute", "instances", "attach-disk", vm, "--disk=" + restored,
                         "--zone=zone-a", "--project=alpha-project"});
  if (boot) attach.push_back("--boot");
  return {
      gcloud({"compute", "instances", "stop", vm, "--zone=zone-a", "--project=alpha-project"}),
      gcloud({"compute", "instances", "detach-disk", vm, "--disk=" + disk, "--zone=zone-a",
              "--project=alpha-project"}),
      attach,
      gcloud({"compute", "instances", "start", vm, "--zone=zone-a", "--project=alpha-project"})};
}

HandedCommand restoringABootDisk(CommandsOutsideText& t, const std::string& name) {
  const std::string disk = "data" + name;
  HandedCommand handed = t.restoreWith("web" + name, disk, disk);
  handed.meant = swapping("web" + name, disk, t.restored_, true);
  return handed;
}

HandedCommand restoringADataDisk(CommandsOutsideText& t, const std::string& name) {
  const std::string disk = "data" + name;
  HandedCommand handed = t.restoreWith("web" + name, disk, "web-boot");
  handed.meant = swapping("web" + name, disk, t.restored_, false);
  return handed;
}

HandedCommand enablingSerialLogging(CommandsOutsideText& t, const std::string& name) {
  t.core().replyNativeError(testing::op("getSerialOutput"), "SERIAL_PORT_DISABLED");
  async::spawn(showDiagnosticsPanel(t.context(), {"alpha-project", "zone-a", "web" + name}));
  EXPECT_TRUE(t.pumpUntil(
      [&] { return t.isShown("serial-copy-enable") || t.isShown("serial-no-enable-command"); }));
  if (t.isShown("serial-no-enable-command")) {
    EXPECT_FALSE(t.isShown("serial-copy-enable"));
    return {{}, {}, {}, t.textOf("serial-no-enable-command")};
  }
  t.press("serial-copy-enable");
  return {{},
          t.clipboardSeenByAnotherClient(),
          {gcloud({"compute", "instances", "add-metadata", "web" + name, "--zone=zone-a",
                   "--project=alpha-project", "--metadata=serial-port-logging-enable=TRUE"})},
          {}};
}

HandedCommand copyingADoctorCommand(CommandsOutsideText& t, const std::string& name) {
  // The native core words its commands with the same shell words; the screen hands them on.
  const Words meant = gcloud({"compute", "firewall-rules", "create", "allow-iap",
                              "--network=net" + name, "--project=alpha-project"});
  DoctorCheckResult check =
      reportedCheck("iap_firewall", "IAP firewall rule", DoctorCheckCategory::iapNetwork,
                    DoctorCheckStatus::fail, "No firewall rule admits IAP");
  check.command = schema::shellLine(meant);
  t.openDoctorWith(check);
  t.press("doctor-check-0-copy");
  return {{}, t.clipboardSeenByAnotherClient(), {meant}, {}};
}

const std::vector<CommandProducer>& commandProducers() {
  static const std::vector<CommandProducer> table{
      {"RestoringABootDisk", restoringABootDisk},
      {"RestoringADataDisk", restoringADataDisk},
      {"EnablingSerialLogging", enablingSerialLogging},
      {"CopyingADoctorCommand", copyingADoctorCommand, false},
  };
  return table;
}

// A name of the cloud's own characters, which follows its naming rule.
const HostileText kFitName{"a name that follows the rule", "a9", "a9"};

// Each producer with every outside text and with a name that follows the rule; a producer that
// is only given such names, with that one.
std::vector<std::tuple<CommandProducer, HostileText>> commandCases() {
  std::vector<std::tuple<CommandProducer, HostileText>> cases;
  for (const CommandProducer& producer : commandProducers()) {
    cases.emplace_back(producer, kFitName);
    if (!producer.screenChecksNames) continue;
    for (const HostileText& hostile : torvane::testing::everyOutsideText()) {
      cases.emplace_back(producer, hostile);
    }
  }
  return cases;
}

TEST_P(CommandsOutsideText, IsPastedAsMeantIntoEachShellOrSaidToBreakTheRule) {
  const auto& [producer, hostile] = GetParam();
  const HandedCommand handed = producer.walk(*this, "-" + hostile.raw + "-1");
  if (hostile.raw != kFitName.raw) {
    // The first name that goes into the command is the VM's.
    EXPECT_EQ(handed.said, "No command is offered: the name \"web-" + hostile.shown +
                               "-1\" breaks the cloud's naming rule.");
    EXPECT_EQ(handed.copied, "") << "nothing copied";
    return;
  }
  EXPECT_EQ(handed.said, "");
  if (!handed.drawn.empty()) {
    EXPECT_EQ(handed.drawn, handed.copied);
  }
  EXPECT_EQ(unseenIn(handed.copied, true), std::vector<std::string>{}) << handed.copied;
  for (const auto shell : fixtures::kPastingShells) {
    const auto pasted = fixtures::runPasted(handed.copied, {"gcloud"}, shell);
    EXPECT_EQ(pasted.complaints, "") << fixtures::shellName(shell) << ": " << handed.copied;
    EXPECT_EQ(pasted.ran.size(), handed.meant.size()) << fixtures::shellName(shell);
    std::vector<Words> made;
    for (const PastedCall& call : pasted.calls) made.push_back(call.words);
    EXPECT_EQ(made, handed.meant) << fixtures::shellName(shell) << ": " << handed.copied;
  }
}

INSTANTIATE_TEST_SUITE_P(HostileSet, CommandsOutsideText, ::testing::ValuesIn(commandCases()),
                         RowAndHostileName());

}  // namespace
}  // namespace torvane::app::features::diagnostics_panel
