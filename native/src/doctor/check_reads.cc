/*
 * Makes the CLI reads that the doctor's checks depend on, in two rounds of side-by-side reads, and
 * picks the CLI version and active account out of their answers. A read that was not made, got no
 * answer or failed yields neither a version nor an account.
 */
#include "native/src/accounts/active_account.h"
#include "native/src/core/native_errors.h"
#include "native/src/doctor/doctor_checks.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/process/process_runner.h"

namespace torvane::native::doctor {

std::optional<std::string> cliVersionIn(const DoctorRead& version) {
  if (!version.made || version.unanswered || version.failure) return std::nullopt;
  // A successful version answer without a "Google Cloud SDK" field still counts as an installed
  // CLI, reported as "unknown version".
  return gcloud::textOr(version.answer, "Google Cloud SDK", "unknown version");
}

std::optional<std::string> activeAccountIn(const DoctorRead& accounts) {
  if (!accounts.made || accounts.unanswered || accounts.failure) return std::nullopt;
  for (const auto& account : accounts::accountsListed(accounts.answer)) {
    // The first account whose status is ACTIVE wins; later ones are not examined.
    if (account.status == "ACTIVE") return account.account;
  }
  return std::nullopt;
}

DoctorReads readForChecks(const DoctorTarget& target, const DoctorCheckBounds& boundOf) {
  DoctorReads reads;
  // With no gcloud on the PATH every read stays unmade, so made is false for all of them.
  if (!process::findOnPath("gcloud")) return reads;
  const auto local = readSideBySide(
      {{{"version"}, boundOf("gcloud_installed")}, {{"auth", "list"}, boundOf("active_account")}});
  reads.version = local[0];
  reads.accounts = local[1];
  if (!cliVersionIn(reads.version) || !activeAccountIn(reads.accounts)) return reads;

  const std::string project = "--project=" + target.projectId;
  // The trailing true on the token request sets outputDropped, so only that read runs without
  // --format=json. The order of these requests fixes the indices read back below.
  auto cloud = readSideBySide({
      {{"auth", "print-access-token"}, boundOf("credentials"), true},
      {{"projects", "describe", target.projectId}, boundOf("project_access")},
      {{"services", "list", "--enabled", project, "--filter=config.name=iap.googleapis.com"},
       boundOf("iap_api")},
      {{"compute", "instances", "describe", target.instanceName, "--zone=" + target.zone, project},
       boundOf("vm_exists")},
      {{"compute", "firewall-rules", "list", project}, boundOf("iap_firewall")},
  });
  reads.token = std::move(cloud[0]);
  reads.project = std::move(cloud[1]);
  reads.iapService = std::move(cloud[2]);
  reads.instance = std::move(cloud[3]);
  reads.firewallRules = std::move(cloud[4]);
  return reads;
}

}  // namespace torvane::native::doctor
