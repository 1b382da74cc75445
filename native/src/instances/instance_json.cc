/*
 * Turns Compute Engine instance JSON into GcpInstance records. instancesFromJson first drops the
 * resources whose name or zone fails gcloud::requireInstance. It then collects the kept resources'
 * (zone, machine type) keys and asks machineTypeSpecs once for all of them through the given
 * fetcher. Each record is built with the spec found under its key. describedInstanceFromJson is
 * the one-resource path, which throws instead of dropping.
 */
#include "native/src/instances/instance_json.h"

#include <algorithm>
#include <cctype>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/logging/native_log.h"

namespace torvane::native::instances {
namespace {

std::string upper(std::string text) {
  // The lambda takes unsigned char, so bytes above 127 reach toupper as valid values.
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool usesOsLogin(const nlohmann::json& instance) {
  const auto metadata = instance.find("metadata");
  if (metadata == instance.end()) return false;
  // The first "enable-oslogin" item decides, compared without case, so "true" counts; no metadata
  // or no such item means false.
  for (const auto& item : gcloud::arrayAt(*metadata, "items")) {
    if (gcloud::textOr(item, "key") == "enable-oslogin")
      return upper(gcloud::textOr(item, "value")) == "TRUE";
  }
  return false;
}

bool isWindowsLicense(const std::string& license) {
  // A Windows license is one from the windows-cloud project, or one whose last segment starts with
  // "windows-".
  return license.find("/windows-cloud/") != std::string::npos ||
         gcloud::lastPathSegment(license).starts_with("windows-");
}

bool runsWindows(const nlohmann::json& instance) {
  // A single disk with a Windows license or a WINDOWS guest OS feature marks the instance.
  for (const auto& disk : gcloud::arrayAt(instance, "disks")) {
    for (const auto& license : gcloud::arrayAt(disk, "licenses")) {
      if (license.is_string() && isWindowsLicense(license.get<std::string>())) return true;
    }
    for (const auto& feature : gcloud::arrayAt(disk, "guestOsFeatures")) {
      if (gcloud::textOr(feature, "type") == "WINDOWS") return true;
    }
  }
  return false;
}

std::optional<uint32_t> bootDiskSizeGb(const nlohmann::json& instance) {
  for (const auto& disk : gcloud::arrayAt(instance, "disks")) {
    // The first disk flagged boot gives the size, or none if it has no size; without a boot disk
    // there is none.
    if (gcloud::flag(disk, "boot")) return gcloud::optionalUnsigned32(disk, "diskSizeGb");
  }
  return std::nullopt;
}

// The (zone, machine type) of an instance resource, both as short names.
MachineTypeKey machineTypeKeyOf(const nlohmann::json& instance) {
  // Zone and machine type arrive as URLs; ".../zones/us-central1-a" becomes "us-central1-a".
  return {gcloud::lastPathSegment(gcloud::textOr(instance, "zone")),
          gcloud::lastPathSegment(gcloud::textOr(instance, "machineType"))};
}

// Whether the resource's name and zone follow the naming rules, as a name sent to a command must.
bool followsNamingRules(const std::string& projectId, const nlohmann::json& resource) {
  try {
    // requireInstance's exception becomes false.
    gcloud::requireInstance(projectId, machineTypeKeyOf(resource).first,
                            gcloud::textOr(resource, "name"));
    return true;
  } catch (const core::NativeErrorException&) {
    return false;
  }
}

}  // namespace

void requireInstanceResource(const nlohmann::json& resource, const std::string& source) {
  // Any resource with a non-empty name passes.
  if (!gcloud::textOr(resource, "name").empty()) return;
  // Enough of what came to tell what it was.
  constexpr size_t kShown = 60;
  // Up to 60 characters of what came are shown as they are; anything longer is named only as "an
  // object" or by its JSON type, and null as "nothing".
  std::string shown = resource.is_null() ? "nothing" : resource.dump();
  if (shown.size() > kShown) shown = resource.is_object() ? "an object" : resource.type_name();
  throw core::NativeErrorException(source + " printed " + shown +
                                   ", which is not an instance (an object with a name)");
}

GcpInstance instanceFromJson(const nlohmann::json& instance,
                             const std::optional<MachineTypeSpec>& spec) {
  const auto [zone, machineType] = machineTypeKeyOf(instance);
  GcpInstance record;
  record.name = gcloud::textOr(instance, "name");
  record.status = gcloud::textOr(instance, "status");
  record.zone = zone;
  record.machineType = machineType;
  // Without a spec, cpuCount and memoryMb stay at their defaults.
  if (spec) {
    record.cpuCount = spec->cpuCount;
    record.memoryMb = spec->memoryMb;
  }
  record.diskGb = bootDiskSizeGb(instance);
  record.labels = gcloud::sortedLabels(instance);
  record.osLogin = usesOsLogin(instance);
  record.isWindows = runsWindows(instance);
  return record;
}

std::vector<GcpInstance> instancesFromJson(const std::string& projectId,
                                           const std::vector<nlohmann::json>& resources,
                                           const MachineTypeFetcher& fetch) {
  std::vector<const nlohmann::json*> kept;
  kept.reserve(resources.size());
  for (const auto& resource : resources) {
    if (followsNamingRules(projectId, resource)) {
      // Pointers into `resources` avoid copies and live only as long as this call.
      kept.push_back(&resource);
      continue;
    }
    // Not the name itself: its bytes are what is wrong with it.
    logging::logWarning("Left out an instance of " + projectId +
                        " whose name or zone breaks the naming rules");
  }
  std::vector<MachineTypeKey> keys;
  for (const nlohmann::json* resource : kept) {
    auto key = machineTypeKeyOf(*resource);
    // A resource that lacks its zone or machine type is not looked up, and its record has no
    // sizes.
    if (!key.first.empty() && !key.second.empty()) keys.push_back(std::move(key));
  }
  const auto specs = machineTypeSpecs(projectId, keys, fetch);
  std::vector<GcpInstance> instances;
  instances.reserve(kept.size());
  for (const nlohmann::json* resource : kept) {
    // The key is computed again for the lookup; a key with no spec gives a record without sizes.
    const auto spec = specs.find(machineTypeKeyOf(*resource));
    instances.push_back(
        instanceFromJson(*resource, spec == specs.end() ? std::nullopt : spec->second));
  }
  return instances;
}

GcpInstance describedInstanceFromJson(const std::string& projectId, const nlohmann::json& resource,
                                      const MachineTypeFetcher& fetch, const std::string& source) {
  if (!followsNamingRules(projectId, resource)) {
    throw core::NativeErrorException(
        source + " printed an instance whose name or zone breaks the naming rules");
  }
  // The resource has passed the check above, so instancesFromJson keeps it and front() has an
  // element.
  return instancesFromJson(projectId, {resource}, fetch).front();
}

}  // namespace torvane::native::instances
