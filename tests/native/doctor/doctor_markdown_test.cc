// The doctor's Markdown report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"

namespace torvane::native::doctor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Builds a result with a fixed durationMs of 12; details, suggestion, command and fixAction stay
// unset unless a caller fills them.
DoctorCheckResult aCheck(std::string id, std::string name, DoctorCheckCategory category,
                         DoctorCheckStatus status, std::string message) {
  DoctorCheckResult c;
  c.id = std::move(id);
  c.name = std::move(name);
  c.category = category;
  c.status = status;
  c.message = std::move(message);
  c.durationMs = 12;
  return c;
}

// One check per status and per category, so each status heading and four of the section headings
// appear once; only the firewall check fills the optional fields.
DoctorReport sampleReport() {
  auto firewall = aCheck("iap_firewall", "Firewall allows IAP", DoctorCheckCategory::iapNetwork,
                         DoctorCheckStatus::fail, "No firewall rule admits IAP");
  firewall.details = "IAP connects from 35.235.240.0/20.";
  firewall.suggestion = "Add an ingress rule";
  firewall.command = "gcloud compute firewall-rules create x --network=default";
  firewall.fixAction = "create_iap_firewall_rule";
  DoctorReport report;
  // The list puts the Local Environment check before the VM Status one, so the section-order test
  // shows the report sorts by category rather than following list order.
  report.checks = wire::makeList(std::vector<DoctorCheckResult>{
      aCheck("active_account", "Active account", DoctorCheckCategory::authentication,
             DoctorCheckStatus::pass, "Signed in as me@example.com"),
      firewall,
      aCheck("ssh_client", "OpenSSH client", DoctorCheckCategory::localEnvironment,
             DoctorCheckStatus::warning, "ssh was not found on PATH"),
      aCheck("vm_running", "VM running", DoctorCheckCategory::vmStatus, DoctorCheckStatus::skipped,
             "Skipped: the VM cannot be read"),
  });
  // Project, zone and instance are set through their accessors; the VM line of the report is built
  // from these three.
  report.projectId() = "my-project";
  report.zone() = "europe-west1-b";
  report.instanceName() = "vm-1";
  // A fixed timestamp lets the Date line be matched exactly.
  report.timestamp = "2026-07-15T10:20:30Z";
  report.totalDurationMs = 4321;
  // The counts are set by hand, not derived from the checks, so the summary row "| 1 | 1 | 1 | 1
  // |" shows what the report states.
  report.passed = 1;
  report.warnings = 1;
  report.failed = 1;
  report.skipped = 1;
  return report;
}

TEST(DoctorMarkdown, HasTitleVmDateSummaryAndEveryCheck) {
  const auto text = ops::generateDoctorReport(sampleReport());
  EXPECT_THAT(text, HasSubstr("# Connectivity Doctor Report\n"));
  EXPECT_THAT(text, HasSubstr("**VM:** vm-1 (project my-project, zone europe-west1-b)"));
  EXPECT_THAT(text, HasSubstr("**Date:** 2026-07-15T10:20:30Z"));
  EXPECT_THAT(text, HasSubstr("**Total duration:** 4321 ms"));
  EXPECT_THAT(text, HasSubstr("| Passed | Warnings | Failed | Skipped |\n|---|---|---|---|\n"
                              "| 1 | 1 | 1 | 1 |"));
  // Each status has its own emoji and word before the check's name, with the message after a blank
  // line.
  EXPECT_THAT(text, HasSubstr("### ❌ FAIL: Firewall allows IAP\n\nNo firewall rule admits IAP"));
  EXPECT_THAT(text, HasSubstr("**Details:** IAP connects from 35.235.240.0/20."));
  EXPECT_THAT(text, HasSubstr("**Suggestion:** Add an ingress rule"));
  // The command is set in a fence tagged sh.
  EXPECT_THAT(text,
              HasSubstr("```sh\ngcloud compute firewall-rules create x --network=default\n```"));
  EXPECT_THAT(text, HasSubstr("### ✅ PASS: Active account"));
  EXPECT_THAT(text, HasSubstr("### ⚠️ WARNING: OpenSSH client"));
  EXPECT_THAT(text, HasSubstr("### ⏭️ SKIPPED: VM running"));
}

// Project & Permissions has no check in the sample, so its heading must be absent; the firewall
// check must land under IAP & Network, before the VM Status heading.
TEST(DoctorMarkdown, SectionsFollowTheCategoryOrderAndEmptyOnesAreLeftOut) {
  const auto text = ops::generateDoctorReport(sampleReport());
  const auto authentication = text.find("## Authentication");
  const auto network = text.find("## IAP & Network");
  const auto vm = text.find("## VM Status");
  const auto local = text.find("## Local Environment");
  ASSERT_NE(authentication, std::string::npos);
  EXPECT_LT(authentication, network);
  EXPECT_LT(network, vm);
  EXPECT_LT(vm, local);
  EXPECT_THAT(text, Not(HasSubstr("## Project & Permissions")));
  EXPECT_LT(text.find("Firewall allows IAP"), vm);
}

// The command holds three backticks and a line that would read as a heading; the fence grows to
// four backticks so both stay inside the code block.
TEST(DoctorMarkdown, ACommandCannotCloseItsCodeBlock) {
  auto report = sampleReport();
  // The checks are copied out, the firewall check at index 1 is changed, and the list is rebuilt,
  // since the report holds them as a list.
  std::vector<DoctorCheckResult> checks(*report.checks);
  checks[1].command = "echo ```\n# injected heading";
  report.checks = wire::makeList(checks);
  const auto text = ops::generateDoctorReport(report);
  EXPECT_THAT(text, HasSubstr("````sh\necho ```\n# injected heading\n````"));
}

// A default report still gets its title and a summary row of zeros, and no category heading when
// there are no checks.
TEST(DoctorMarkdown, AnEmptyReportStillRenders) {
  const auto text = ops::generateDoctorReport(DoctorReport{});
  EXPECT_THAT(text, HasSubstr("# Connectivity Doctor Report"));
  EXPECT_THAT(text, HasSubstr("| 0 | 0 | 0 | 0 |"));
  EXPECT_THAT(text, Not(HasSubstr("## Authentication")));
}

}  // namespace
}  // namespace torvane::native::doctor
