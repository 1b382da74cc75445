#include "native/src/ssh_keys/key_authorization.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/logging/native_log.h"
#include "native/src/rest/compute_client.h"
#include "native/src/ssh_keys/instance_ssh_keys.h"
#include "native/src/ssh_keys/login_name.h"
#include "native/src/ssh_keys/user_key.h"

using nlohmann::json;

namespace torvane::native {
namespace {

std::mutex stateMutex;
std::set<std::string> authorized;
std::map<std::string, std::shared_ptr<std::mutex>> inProgress;

std::shared_ptr<std::mutex> mutexFor(const std::string& key) {
  std::lock_guard lock(stateMutex);
  auto& m = inProgress[key];
  if (!m) m = std::make_shared<std::mutex>();
  return m;
}

bool isAuthorized(const std::string& key) {
  std::lock_guard lock(stateMutex);
  return authorized.contains(key);
}

// The items of a metadata object: {"items": [{"key": ..., "value": ...}]}.
std::map<std::string, std::string> metadataItems(const json& metadata) {
  std::map<std::string, std::string> items;
  if (!metadata.is_object() || !metadata.contains("items") || !metadata["items"].is_array()) {
    return items;
  }
  for (const auto& item : metadata["items"]) {
    if (item.contains("key") && item["key"].is_string() && item.contains("value") &&
        item["value"].is_string()) {
      items[item["key"].get<std::string>()] = item["value"].get<std::string>();
    }
  }
  return items;
}

std::optional<bool> flag(const std::map<std::string, std::string>& items, const std::string& key) {
  const auto it = items.find(key);
  if (it == items.end()) return std::nullopt;
  std::string value = it->second;
  std::transform(value.begin(), value.end(), value.begin(), ::tolower);
  if (value == "true" || value == "1" || value == "yes" || value == "y" || value == "on")
    return true;
  if (value == "false" || value == "0" || value == "no" || value == "n" || value == "off") {
    return false;
  }
  return std::nullopt;
}

std::string valueOf(const std::map<std::string, std::string>& items, const std::string& key) {
  const auto it = items.find(key);
  return it == items.end() ? std::string() : it->second;
}

// The project's common metadata, read only when the instance's own does not decide.
class ProjectMetadata {
 public:
  ProjectMetadata(const ComputeClient& client, std::string projectId)
      : client_(client), projectId_(std::move(projectId)) {}

  const std::map<std::string, std::string>& items() {
    if (!loaded_) {
      loaded_ = true;
      try {
        const json project = client_.get("projects/" + projectId_);
        if (project.is_object() && project.contains("commonInstanceMetadata")) {
          items_ = metadataItems(project["commonInstanceMetadata"]);
        }
      } catch (const NativeErrorException& e) {
        // The instance's own metadata is enough to authorise a key.
        logWarning(std::string("Could not read the project's metadata: ") + e.what());
      }
    }
    return items_;
  }

 private:
  const ComputeClient& client_;
  std::string projectId_;
  bool loaded_ = false;
  std::map<std::string, std::string> items_;
};

void authorizeThroughOsLogin(const UserKey& key, const std::string& projectId,
                             const std::string& user) {
  const json profile = gcloudJson({"compute", "os-login", "describe-profile"});
  if (profile.is_object() && profile.contains("sshPublicKeys") &&
      profile["sshPublicKeys"].is_object()) {
    for (const auto& [fingerprint, entry] : profile["sshPublicKeys"].items()) {
      if (entry.contains("key") && entry["key"].is_string() &&
          parsePublicKeyLine(entry["key"].get<std::string>()) == key.publicKey) {
        return;
      }
    }
  }
  logInfo("Adding the SSH key to the OS Login profile");
  const json added =
      gcloudJson({"compute", "os-login", "ssh-keys", "add",
                  "--key-file=" + key.publicKeyFile.string(), "--project=" + projectId});
  const json accounts =
      added.is_object() ? added.value("/loginProfile/posixAccounts"_json_pointer, json()) : json();
  if (accounts.is_array() && !accounts.empty()) {
    const bool named = std::any_of(accounts.begin(), accounts.end(), [&](const json& account) {
      return account.value("username", "") == user;
    });
    if (!named) {
      logWarning("OS Login does not know the user name " + user + " for this account; it uses " +
                 accounts[0].value("username", "?"));
    }
  }
}

void authorizeThroughMetadata(const ComputeClient& client, const UserKey& key,
                              const std::string& projectId, const std::string& zone,
                              const std::string& instanceName, const std::string& user,
                              const std::map<std::string, std::string>& instanceItems,
                              ProjectMetadata& project) {
  const std::string instanceKeys = valueOf(instanceItems, "ssh-keys");
  if (sshKeysAuthorize(instanceKeys, user, key.publicKey)) return;
  const bool projectKeysBlocked = flag(instanceItems, "block-project-ssh-keys").value_or(false);
  if (!projectKeysBlocked &&
      sshKeysAuthorize(valueOf(project.items(), "ssh-keys"), user, key.publicKey)) {
    return;
  }
  logInfo("Adding the SSH key of " + user + " to the metadata of " + instanceName);
  addKeyToInstanceMetadata(client, key.publicKey, projectId, zone, instanceName, user);
}

}  // namespace

void ensureKeyAuthorized(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName, const std::string& user) {
  requireProjectId(projectId);
  requireZone(zone);
  requireResourceName("instance name", instanceName);
  requireLoginName(user);
  const std::string cacheKey = projectId + "/" + zone + "/" + instanceName + "/" + user;
  if (isAuthorized(cacheKey)) return;
  const auto keyLock = mutexFor(cacheKey);
  std::lock_guard guard(*keyLock);
  if (isAuthorized(cacheKey)) return;

  const UserKey key = ensureUserKey(user);
  // One client, so one access token, for every read and write of this authorisation.
  const ComputeClient client;
  const json instance =
      client.get("projects/" + projectId + "/zones/" + zone + "/instances/" + instanceName);
  const auto instanceItems =
      metadataItems(instance.is_object() ? instance.value("metadata", json()) : json());
  ProjectMetadata project(client, projectId);
  const auto instanceOsLogin = flag(instanceItems, "enable-oslogin");
  const bool osLogin =
      instanceOsLogin ? *instanceOsLogin : flag(project.items(), "enable-oslogin").value_or(false);
  if (osLogin) {
    authorizeThroughOsLogin(key, projectId, user);
  } else {
    authorizeThroughMetadata(client, key, projectId, zone, instanceName, user, instanceItems,
                             project);
  }
  std::lock_guard lock(stateMutex);
  authorized.insert(cacheKey);
}

}  // namespace torvane::native
