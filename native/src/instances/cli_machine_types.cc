/*
 * Looks up the sizes (CPU count, memory in MB) of machine types by (zone, type), first through the
 * Compute API and then with one gcloud listing. The CLI path reduces the keys to their distinct
 * zones and types, lists every type in every zone with one command, and files the results under
 * short zone names.
 */
#include "native/src/instances/cli_machine_types.h"

#include <regex>
#include <set>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/instances/rest_machine_types.h"
#include "native/src/logging/native_log.h"
#include "native/src/rest/compute_client.h"

namespace torvane::native::instances {
namespace {

// The names come from the cloud, but they are put into a filter expression: only plain names go.
bool plainName(const std::string& name) {
  // A lowercase letter or digit, then at most 62 lowercase letters, digits or hyphens; nothing
  // else can reach the --filter expression.
  static const std::regex rule("^[a-z0-9][a-z0-9-]{0,62}$");
  return std::regex_match(name, rule);
}

// The set sorts and removes duplicates: {"us-a", "us-b"} with ',' gives "us-a,us-b".
std::string joined(const std::set<std::string>& values, char separator) {
  std::string text;
  for (const auto& value : values) {
    if (!text.empty()) text += separator;
    text += value;
  }
  return text;
}

// Looks the sizes up with one `gcloud compute machine-types list` for all keys.
std::map<MachineTypeKey, MachineTypeSpec> fetchMachineTypesWithCli(
    const std::string& projectId, const std::vector<MachineTypeKey>& keys) {
  std::set<std::string> zones;
  std::set<std::string> types;
  for (const auto& [zone, type] : keys) {
    // A key with a name that is not plain gets no size.
    if (!plainName(zone) || !plainName(type)) continue;
    zones.insert(zone);
    types.insert(type);
  }
  std::map<MachineTypeKey, MachineTypeSpec> specs;
  // Without a single plain key, no command runs.
  if (zones.empty()) return specs;
  // Zones and types are listed apart, so the result can also hold pairs that no key asked for.
  const auto listed = gcloud::gcloudJson({"compute", "machine-types", "list",
                                          "--project=" + projectId, "--zones=" + joined(zones, ','),
                                          "--filter=name=(" + joined(types, ' ') + ")"});
  // Output that is not a list gives no sizes rather than an error.
  if (!listed.is_array()) return specs;
  for (const auto& entry : listed) {
    const auto cpus = gcloud::optionalUnsigned32(entry, "guestCpus");
    const auto memory = gcloud::optionalUnsigned32(entry, "memoryMb");
    // An entry without both sizes is left out.
    if (!cpus || !memory) continue;
    specs[{gcloud::lastPathSegment(gcloud::textOr(entry, "zone")), gcloud::textOr(entry, "name")}] =
        MachineTypeSpec{*cpus, *memory};
  }
  return specs;
}

}  // namespace

std::map<MachineTypeKey, MachineTypeSpec> fetchMachineTypesApiFirst(
    const std::string& projectId, const std::vector<MachineTypeKey>& keys) {
  try {
    const rest::ComputeClient client;
    return machineTypesWithApi(client)(projectId, keys);
  } catch (const core::NativeErrorException& e) {
    logging::logInfo(
        std::string("Machine type sizes through the Compute API failed, asking the CLI: ") +
        e.what());
  }
  return fetchMachineTypesWithCli(projectId, keys);
}

}  // namespace torvane::native::instances
