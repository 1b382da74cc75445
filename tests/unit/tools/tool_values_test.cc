// The values the instance tools compute without a screen: name rules, default names, how times,
// amounts and states are shown, the restore script and the names of exported files.
#include <glib.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/common/exported_file.h"
#include "app/src/features/connectivity_doctor/doctor_export.h"
#include "app/src/features/diagnostics_panel/diagnostics_formats.h"
#include "app/src/features/diagnostics_panel/serial_export.h"
#include "app/src/features/snapshot_manager_dialog/restore_script.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_formats.h"
#include "app/src/features/snapshot_manager_dialog/snapshot_names.h"
#include "app/src/services/date_time_fields.h"
#include "app/src/state/snapshots/resource_name_rule.h"
#include "tests/fixtures/support/temp_dir.h"
#include "tests/fixtures/ui_support/hostile_texts.h"

namespace torvane::app::features::common {
namespace {

using Problem = state::ResourceNameProblem;

// The cases follow the order of the checks: empty is missing, over 63 characters is too long, the
// first character must be a lower-case letter, the rest only lower-case letters, digits and
// hyphens, and no final hyphen. "1web-" breaks two rules and reports the first; "web--1" shows
// repeated hyphens are allowed.
TEST(ResourceNameRuleTest, TheFirstBrokenRuleDecides) {
  const std::string longest(63, 'a');
  const std::vector<std::pair<std::string, std::optional<Problem>>> cases = {
      {"", Problem::missing},
      {longest + "b", Problem::tooLong},
      {" web", Problem::badFirstCharacter},
      {"1web", Problem::badFirstCharacter},
      {"Web", Problem::badFirstCharacter},
      {"-quiet", Problem::badFirstCharacter},
      {"1web-", Problem::badFirstCharacter},
      {"weB", Problem::badCharacter},
      {"web_1", Problem::badCharacter},
      {"web 1", Problem::badCharacter},
      {"wéb", Problem::badCharacter},
      {"web-", Problem::endsWithHyphen},
      {"w", std::nullopt},
      {"web--1", std::nullopt},
      {longest, std::nullopt},
  };
  for (const auto& [name, problem] : cases) {
    EXPECT_EQ(state::resourceNameProblem(name), problem) << '"' << name << '"';
  }
}

// 63 characters but 64 bytes: a byte count would report tooLong, so badCharacter shows the length
// passed.
TEST(ResourceNameRuleTest, LengthCountsCharactersNotBytes) {
  // 62 letters and one two-byte character: within the length, outside the alphabet.
  EXPECT_EQ(state::resourceNameProblem(std::string(62, 'a') + "é"), Problem::badCharacter);
}

// Fields go year to microsecond; only the export names need a microsecond.
services::DateTimeFields at(int year, int month, int day, int hour, int minute, int second,
                            int microsecond = 0) {
  return {year, month, day, hour, minute, second, microsecond};
}

// A default name is the base, "-", the date as yyyymmdd, "-" and the time as hhmmss, with
// "-restore" before the date for disks. The base is cut to 30 characters, so the restore name of a
// 30-character base is 30 + 24 = 54 characters, and the snapshot name 46.
TEST(DefaultNamesTest, NameThenDateThenTime) {
  const services::DateTimeFields time = at(2026, 1, 2, 3, 4, 5);
  EXPECT_EQ(snapshot_manager_dialog::defaultSnapshotName("web-1", time), "web-1-20260102-030405");
  EXPECT_EQ(snapshot_manager_dialog::defaultRestoreDiskName("web-1", time),
            "web-1-restore-20260102-030405");
  const std::string thirty(30, 'x');
  EXPECT_EQ(snapshot_manager_dialog::defaultSnapshotName(thirty + "yz", time),
            thirty + "-20260102-030405");
  EXPECT_EQ(snapshot_manager_dialog::defaultRestoreDiskName(thirty + "y", time),
            thirty + "-restore-20260102-030405");
  EXPECT_EQ(snapshot_manager_dialog::defaultRestoreDiskName(thirty, time).size(), 54u);
  EXPECT_EQ(
      state::resourceNameProblem(snapshot_manager_dialog::defaultSnapshotName(thirty + "yz", time)),
      std::nullopt);
}

// Each hostile text sits inside a valid name; both offered names must pass the rule and still
// begin with "web". In the last case "WEB_" vanishes, so upper-case letters are dropped, not
// lower-cased, before the 40 x are cut to 30.
TEST(DefaultNamesTest, OfAnOutsideNameOnlyWhatANameMayHoldIsOffered) {
  const services::DateTimeFields time = at(2026, 1, 2, 3, 4, 5);
  for (const torvane::testing::HostileText& hostile : torvane::testing::everyOutsideText()) {
    SCOPED_TRACE(hostile.what);
    const std::string name = "web" + hostile.raw + "-1";
    for (const std::string& offered :
         {snapshot_manager_dialog::defaultSnapshotName(name, time),
          snapshot_manager_dialog::defaultRestoreDiskName(name, time)}) {
      EXPECT_EQ(state::resourceNameProblem(offered), std::nullopt) << offered;
      EXPECT_EQ(offered.rfind("web", 0), 0u) << offered;
    }
  }
  // Counted after what is left out.
  EXPECT_EQ(snapshot_manager_dialog::defaultRestoreDiskName("WEB_" + std::string(40, 'x'), time),
            std::string(30, 'x') + "-restore-20260102-030405");
}

// An offset is undone to give UTC: 07:08 at -08:00 is 15:08, 23:30 at +01:00 is 22:30; without an
// offset or with Z the stamp shows as written. Empty gives a dash, and an unreadable stamp keeps
// its first 19 characters, so "yesterday" stays whole.
TEST(SnapshotFormatsTest, CreationTimeUsesTheStampsOwnFields) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2024-03-05T07:08:09.123-08:00", "2024-03-05  15:08"},
      {"2024-03-05T07:08:09", "2024-03-05  07:08"},
      {"2024-12-31T23:30:00Z", "2024-12-31  23:30"},
      {"2024-12-31T23:30:00+01:00", "2024-12-31  22:30"},
      {"", "—"},
      {"not a time stamp at all!!", "not a time stamp at"},
      {"yesterday", "yesterday"},
  };
  for (const auto& [stamp, shown] : cases)
    EXPECT_EQ(snapshot_manager_dialog::formatSnapshotTime(stamp), shown) << stamp;
}

// Under 1048576 bytes the amount stays in bytes, then MB, then GB from 1073741824. One byte short
// of a GB still shows "1024.00 MB", so the unit follows the raw count.
TEST(SnapshotFormatsTest, StoredAmountsInMultiplesOf1024) {
  const std::vector<std::pair<std::uint64_t, std::string>> cases = {
      {1, "1 B"},
      {1048575, "1048575 B"},
      {1048576, "1.00 MB"},
      {1073741823, "1024.00 MB"},
      {1073741824, "1.00 GB"},
      {1610612736, "1.50 GB"},
  };
  for (const auto& [bytes, shown] : cases)
    EXPECT_EQ(snapshot_manager_dialog::formatStoredBytes(bytes), shown) << bytes;
}

// A Spanish user's process has a comma as its decimal mark; the amount keeps its point. The locale
// is made for the test, as no locale but C is installed.
TEST(SnapshotFormatsTest, StoredAmountsKeepTheirPointInACommaLocale) {
  fixtures::TempDir locales("torvane-locales");
  const std::string made = (locales / "es_ES.UTF-8").string();
  gchar* argv[] = {const_cast<gchar*>("localedef"),  const_cast<gchar*>("--force"),
                   const_cast<gchar*>("-i"),         const_cast<gchar*>("es_ES"),
                   const_cast<gchar*>("-f"),         const_cast<gchar*>("UTF-8"),
                   const_cast<gchar*>(made.c_str()), nullptr};
  // Warnings about the source make localedef exit non-zero; the locale made is what counts.
  ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr));
  ASSERT_TRUE(std::filesystem::exists(made)) << "localedef made no locale";
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  g_setenv("LOCPATH", locales.path().c_str(), TRUE);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "es_ES.UTF-8"), nullptr);
  // 1.5 formatted in the new locale proves, at the check below, that a comma is in force.
  char comma[16];
  std::snprintf(comma, sizeof comma, "%.2f", 1.5);
  // Both amounts are made in the comma locale, which is restored before any ASSERT can return with
  // it still set; 1572864 bytes is 1.5 MB.
  const std::string inGigabytes = snapshot_manager_dialog::formatStoredBytes(1610612736);
  const std::string inMegabytes = snapshot_manager_dialog::formatStoredBytes(1572864);
  std::setlocale(LC_NUMERIC, before.c_str());
  g_unsetenv("LOCPATH");
  ASSERT_STREQ(comma, "1,50") << "the locale is in force";
  EXPECT_EQ(inGigabytes, "1.50 GB");
  EXPECT_EQ(inMegabytes, "1.50 MB");
}

// Only the exact upper-case READY, CREATING and FAILED get a tone; others are grey.
TEST(SnapshotFormatsTest, StatusColoursCompareExactly) {
  EXPECT_EQ(snapshot_manager_dialog::snapshotStatusClass("READY"), "tone-success");
  EXPECT_EQ(snapshot_manager_dialog::snapshotStatusClass("CREATING"), "tone-warning");
  EXPECT_EQ(snapshot_manager_dialog::snapshotStatusClass("FAILED"), "tone-error");
  EXPECT_EQ(snapshot_manager_dialog::snapshotStatusClass("ready"), "hue-grey");
  EXPECT_EQ(snapshot_manager_dialog::snapshotStatusClass("UPLOADING"), "hue-grey");
}

// Splits at each '\n' and keeps the piece after the last, so "a\nb\n" gives "a", "b" and "".
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end == std::string::npos ? end : end - begin));
    if (end == std::string::npos) return lines;
    begin = end + 1;
  }
}

struct RestoreScriptCase {
  const char* what;
  snapshot_manager_dialog::SnapshottedDisk sourceIs;
  std::vector<std::string> lines;
};

// The lines every script ends with.
std::vector<std::string> startingAndKeepingTheOldDisk() {
  return {"",
          "# 4. Start the instance",
          "gcloud compute instances start web-1 --zone=zone-a --project=alpha",
          "",
          "# 5. (Optional) Delete the old disk once the restored VM works.",
          "#    Left commented out so that running this script never deletes data:",
          "# gcloud compute disks delete web-1-disk --zone=zone-a --project=alpha --quiet"};
}

// Every role gives stop, detach, attach, start and a commented-out delete; the boot disk is
// attached with --boot, a data disk without it, and an unknown role adds a note and is handled as
// boot.
TEST(RestoreScriptTest, StopsTheVmSwapsTheDiskInItsRoleAndNeverDeletesTheOldDisk) {
  const std::vector<std::string> stopping{
      "# 1. Stop the instance", "gcloud compute instances stop web-1 --zone=zone-a --project=alpha",
      ""};
  const std::vector<std::string> bootSwap{
      "# 2. Detach the current boot disk",
      "gcloud compute instances detach-disk web-1 \\",
      "  --disk=web-1-disk --zone=zone-a --project=alpha",
      "",
      "# 3. Attach the restored disk as the boot disk",
      "gcloud compute instances attach-disk web-1 \\",
      "  --disk=web-1-disk-restore-1 --zone=zone-a --project=alpha --boot"};
  const std::vector<std::string> dataSwap{
      "# 2. Detach the data disk",
      "gcloud compute instances detach-disk web-1 \\",
      "  --disk=web-1-disk --zone=zone-a --project=alpha",
      "",
      "# 3. Attach the restored disk in its place",
      "gcloud compute instances attach-disk web-1 \\",
      "  --disk=web-1-disk-restore-1 --zone=zone-a --project=alpha"};
  const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const std::vector<RestoreScriptCase> cases{
      {"the boot disk", snapshot_manager_dialog::SnapshottedDisk::boot,
       joined({stopping, bootSwap, startingAndKeepingTheOldDisk()})},
      {"a data disk", snapshot_manager_dialog::SnapshottedDisk::data,
       joined({stopping, dataSwap, startingAndKeepingTheOldDisk()})},
      {"a disk whose role could not be read", snapshot_manager_dialog::SnapshottedDisk::unknown,
       joined({{"# The VM's boot disk could not be read: these commands take the snapshot's disk "
                "for it.",
                ""},
               stopping,
               bootSwap,
               startingAndKeepingTheOldDisk()})},
  };
  for (const RestoreScriptCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = snapshot_manager_dialog::restoreScript(
        {"alpha", "web-1", "zone-a", "web-1-disk", "web-1-disk-restore-1", c.sourceIs});
    EXPECT_EQ(linesOf(script), c.lines);
    // With a trailing newline, linesOf would also add an empty last line.
    EXPECT_NE(script.back(), '\n');
  }
}

// Both formats undo an offset to give UTC; the audit time shows seconds without the fraction, and
// 23:59:59 at -01:00 moves to the next day. An unreadable stamp is returned as it is.
TEST(DiagnosticsFormatsTest, TimesFromTheStampsOwnFields) {
  EXPECT_EQ(diagnostics_panel::formatDiagnosticsTime("2024-03-05T07:08:09-08:00"),
            "2024-03-05 15:08");
  EXPECT_EQ(diagnostics_panel::formatDiagnosticsTime("2024-03-05T07:08:09"), "2024-03-05 07:08");
  EXPECT_EQ(diagnostics_panel::formatDiagnosticsTime("last week"), "last week");
  EXPECT_EQ(diagnostics_panel::formatAuditTime("2024-03-05T07:08:09.5Z"), "2024-03-05 07:08:09");
  EXPECT_EQ(diagnostics_panel::formatAuditTime("2024-03-05T23:59:59-01:00"), "2024-03-06 00:59:59");
  EXPECT_EQ(diagnostics_panel::formatAuditTime(""), "");
}

// Only exact upper-case values are known: "running" gets the orange of other statuses, and unknown
// severities are grey.
TEST(DiagnosticsFormatsTest, ColoursCompareExactly) {
  EXPECT_EQ(diagnostics_panel::instanceStatusColour("RUNNING"), ui::palette::green);
  EXPECT_EQ(diagnostics_panel::instanceStatusColour("STOPPED"), ui::palette::grey);
  EXPECT_EQ(diagnostics_panel::instanceStatusColour("running"), ui::palette::orange);
  EXPECT_EQ(diagnostics_panel::instanceStatusColour("SUSPENDED"), ui::palette::orange);
  EXPECT_EQ(diagnostics_panel::auditSeverityColour("ERROR"), ui::palette::red);
  EXPECT_EQ(diagnostics_panel::auditSeverityColour("WARNING"), ui::palette::orange);
  EXPECT_EQ(diagnostics_panel::auditSeverityColour("INFO"), ui::palette::blue);
  for (const char* other : {"NOTICE", "CRITICAL", "info", ""}) {
    EXPECT_EQ(diagnostics_panel::auditSeverityColour(other), ui::palette::grey) << other;
  }
}

// An absent method gets the question icon, an empty or unmatched one the terminal icon. Matching
// is case-sensitive; "startOrstop" gets start; "createSnapshot" counts like insert; "reset" gets
// refresh although it holds "set".
TEST(DiagnosticsFormatsTest, MethodIconsByTheFirstWordFound) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "dialog-question-symbolic"},
      {"v1.compute.instances.start", "media-playback-start-symbolic"},
      {"startOrstop", "media-playback-start-symbolic"},
      {"v1.compute.instances.stop", "media-playback-stop-symbolic"},
      {"v1.compute.instances.reset", "view-refresh-symbolic"},
      {"v1.compute.disks.delete", "user-trash-symbolic"},
      {"v1.compute.disks.insert", "list-add-symbolic"},
      {"createSnapshot", "list-add-symbolic"},
      {"v1.compute.instances.patch", "document-edit-symbolic"},
      {"v1.compute.instances.get", "view-reveal-symbolic"},
      {"v1.compute.instances.setMetadata", "emblem-system-symbolic"},
      {"v1.compute.instances.Start", "utilities-terminal-symbolic"},
      {"", "utilities-terminal-symbolic"},
  };
  for (const auto& [method, icon] : cases) {
    EXPECT_EQ(diagnostics_panel::auditMethodIcon(method), icon) << method.value_or("<absent>");
  }
}

// Spaces, dots, slashes and ï each become one '_', so "../../etc/passwd" gives six underscores and
// "naïve" gives "na_ve"; letters, digits, '-' and '_' stay.
TEST(ExportedFileTest, UnsafeCharactersOfANameBecomeUnderscores) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"web-1", "web-1"},     {"my vm", "my_vm"}, {"../../etc/passwd", "______etc_passwd"},
      {".hidden", "_hidden"}, {"naïve", "na_ve"}, {"A_b-9", "A_b-9"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(safeFileNamePart(name), safe) << name;
}

// Names join a prefix, the safe name and the local time with '-' for ':'; the serial time keeps
// its fraction, 123000 microseconds as .123 and 123456 in full. The doctor report drops the
// fraction, and "../db" gives three underscores.
TEST(ExportedFileTest, FileNamesCarryTheLocalTime) {
  EXPECT_EQ(diagnostics_panel::serialExportFileName("web 1/a", at(2024, 5, 1, 14, 3, 9, 123000)),
            "serial_web_1_a_2024-05-01T14-03-09.123.txt");
  EXPECT_EQ(diagnostics_panel::serialExportFileName("web-1", at(2024, 5, 1, 14, 3, 9, 123456)),
            "serial_web-1_2024-05-01T14-03-09.123456.txt");
  EXPECT_EQ(connectivity_doctor::doctorReportFileName("db", at(2024, 5, 1, 14, 3, 9, 123000)),
            "doctor_report_db_2024-05-01T14-03-09.md");
  EXPECT_EQ(connectivity_doctor::doctorReportFileName("../db", at(2024, 5, 1, 14, 3, 9)),
            "doctor_report____db_2024-05-01T14-03-09.md");
}

// PST8 is UTC minus eight with no daylight saving; tzset makes the C library reread TZ.
TEST(DateTimeFieldsTest, LocalTimeFollowsTheZone) {
  setenv("TZ", "PST8", 1);
  tzset();
  // 2026-01-01T00:00:00.250Z is eight hours earlier on the Pacific coast.
  const auto time =
      std::chrono::system_clock::from_time_t(1767225600) + std::chrono::milliseconds(250);
  const services::DateTimeFields local = services::localDateTime(time);
  EXPECT_EQ(services::isoDateTime(local), "2025-12-31T16:00:00.250");
  // TZ is left at UTC for later tests; a failed EXPECT does not return, so this runs.
  setenv("TZ", "UTC", 1);
  tzset();
}

}  // namespace
}  // namespace torvane::app::features::common
