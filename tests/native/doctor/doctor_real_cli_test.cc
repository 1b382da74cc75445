// The doctor through the real CLI against the local cloud: every check of a reachable VM passes,
// a stopped VM fails its check with the start fix, and the fix starts it.
#include <gtest/gtest.h>

#include <map>

#include "native/generated/handlers.h"
#include "native/src/doctor/doctor_run.h"
#include "tests/fixtures/local_cloud/local_cloud.h"

namespace torvane::native::doctor {
namespace {

using fixtures::IsolatedEnvironment;
using fixtures::LocalCloud;

const std::string kProject = "alpha-project";
const std::string kZone = "europe-west1-b";

std::map<std::string, DoctorCheckStatus> statuses(const DoctorReport& report) {
  std::map<std::string, DoctorCheckStatus> byId;
  for (const auto& check : *report.checks) byId[check.id] = check.status;
  return byId;
}

// The real CLI on a loaded machine may answer later than the doctor's bound; these tests are about
// what it answers.
DoctorReport runDoctor(const std::string& projectId, const std::string& instanceName) {
  return runDoctorChecks({projectId, kZone, instanceName},
                         [](const std::string&) { return std::chrono::minutes(5); });
}

TEST(DoctorRealCli, AReachableVmPassesEveryCheck) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  const auto report = runDoctor(kProject, "web-frontend");
  for (const auto& check : *report.checks) {
    EXPECT_EQ(check.status, DoctorCheckStatus::pass)
        << check.id << ": " << check.message << " " << check.details.value_or("");
  }
  for (const char* id : {"gcloud_installed", "active_account", "credentials", "project_access",
                         "iap_api", "vm_exists", "vm_running", "iap_firewall"}) {
    EXPECT_TRUE(statuses(report).contains(id)) << id;
  }
  EXPECT_EQ(report.account(), "ada@example.com");
  EXPECT_EQ(report.failed, 0u);
}

TEST(DoctorRealCli, AStoppedVmFailsWithTheStartFixWhichStartsIt) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  const auto report = runDoctor(kProject, "batch-worker");
  EXPECT_EQ(statuses(report).at("vm_running"), DoctorCheckStatus::fail);
  for (const auto& check : *report.checks) {
    if (check.id == "vm_running") {
      EXPECT_EQ(check.fixAction, "start_vm");
    }
  }

  ops::executeDoctorFix("start_vm", kProject, kZone, "batch-worker");
  EXPECT_EQ(cloud.instance(kProject, kZone, "batch-worker")["status"], "RUNNING");
}

TEST(DoctorRealCli, AProjectTheAccountCannotReadFailsItsCheckAndSkipsTheRest) {
  IsolatedEnvironment env;
  LocalCloud cloud(env);
  const auto report = runDoctor("other-project", "web-frontend");
  const auto byId = statuses(report);
  EXPECT_EQ(byId.at("project_access"), DoctorCheckStatus::fail);
  EXPECT_EQ(byId.at("vm_exists"), DoctorCheckStatus::skipped);
}

}  // namespace
}  // namespace torvane::native::doctor
