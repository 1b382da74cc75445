#include "native/src/ssh_keys/instance_ssh_keys.h"

#include <nlohmann/json.hpp>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/logging/native_log.h"
#include "native/src/rest/zone_operation.h"

namespace torvane::native::ssh_keys {
namespace {

using nlohmann::json;

// An attempt loses only to a write accepted within its own read and write, or applied after it;
// ten in a row mean something rewrites the metadata all the time.
constexpr int kAttempts = 10;

bool staleFingerprint(const core::NativeErrorException& e) {
  return std::string(e.what()).starts_with("412");
}

// The metadata's items with the ssh-keys value replaced (or added), every other item unchanged.
json itemsWith(const json& items, const std::string& sshKeys) {
  json updated = json::array();
  bool replaced = false;
  for (const auto& item : items.is_array() ? items : json::array()) {
    if (gcloud::textOr(item, "key") == "ssh-keys") {
      updated.push_back({{"key", "ssh-keys"}, {"value", sshKeys}});
      replaced = true;
    } else {
      updated.push_back(item);
    }
  }
  if (!replaced) updated.push_back({{"key", "ssh-keys"}, {"value", sshKeys}});
  return updated;
}

std::string sshKeysOf(const json& items) {
  for (const auto& item : items.is_array() ? items : json::array()) {
    if (gcloud::textOr(item, "key") == "ssh-keys") return gcloud::textOr(item, "value");
  }
  return {};
}

// Waits for the instance's metadata writes still running, its own and others': the API takes a
// write whose fingerprint matches before an earlier one is applied, and applies each in turn, so
// a key is kept only once every write taken with the same fingerprint has been applied. A list
// that cannot be read leaves the read-back to the present state.
void settleMetadataWrites(const rest::ComputeClient& client, const std::string& projectId,
                          const std::string& zone, const std::string& instanceName,
                          const json& instance) {
  const std::string selfLink = gcloud::textOr(instance, "selfLink");
  if (selfLink.empty() || selfLink.find('"') != std::string::npos) return;
  json running;
  try {
    running = client.get("projects/" + projectId + "/zones/" + zone + "/operations",
                         {{"filter", "(targetLink = \"" + selfLink +
                                         "\") AND (operationType = \"setMetadata\") AND "
                                         "(status != \"DONE\")"}});
  } catch (const core::NativeErrorException& e) {
    logging::logWarning("Cannot tell which metadata writes of " + instanceName +
                        " still run: " + e.what());
    return;
  }
  for (const json& operation : gcloud::arrayAt(running, "items")) {
    // Another's write that failed changed nothing: the read-back tells.
    try {
      rest::waitForZoneOperation(client, projectId, zone, operation,
                                 "A metadata write of " + instanceName);
    } catch (const core::NativeErrorException& e) {
      logging::logInfo(e.what());
    }
  }
}

}  // namespace

void addKeyToInstanceMetadata(const rest::ComputeClient& client, const PublicKey& key,
                              const std::string& projectId, const std::string& zone,
                              const std::string& instanceName, const std::string& user) {
  const std::string instancePath =
      "projects/" + projectId + "/zones/" + zone + "/instances/" + instanceName;
  for (int attempt = 1;; ++attempt) {
    const json instance = client.get(instancePath);
    const json metadata =
        instance.is_object() ? instance.value("metadata", json::object()) : json::object();
    const json items = metadata.value("items", json::array());
    const std::string sshKeys = sshKeysOf(items);
    if (sshKeysAuthorize(sshKeys, user, key)) return;
    if (attempt > kAttempts) {
      throw core::NativeErrorException("The SSH key of " + user +
                                       " is still not in the metadata of " + instanceName +
                                       " after " + std::to_string(kAttempts) +
                                       " writes: something else keeps changing the VM's metadata");
    }
    if (attempt > 1) {
      logging::logInfo("The SSH key of " + user + " is not in the metadata of " + instanceName +
                       " after its write; adding it again");
    }
    const json body{{"fingerprint", gcloud::textOr(metadata, "fingerprint")},
                    {"items", itemsWith(items, sshKeysWith(sshKeys, user, key))}};
    try {
      const json operation = client.post(instancePath + "/setMetadata", body);
      rest::waitForZoneOperation(client, projectId, zone, operation,
                                 "Adding the SSH key to " + instanceName);
    } catch (const core::NativeErrorException& e) {
      if (!staleFingerprint(e)) throw;
      logging::logInfo("The metadata of " + instanceName + " changed meanwhile; reading it again");
      continue;
    }
    // Read back below: a write taken with the same fingerprint may have undone this one.
    settleMetadataWrites(client, projectId, zone, instanceName, instance);
  }
}

}  // namespace torvane::native::ssh_keys
