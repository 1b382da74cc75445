#include "native/src/ssh_keys/key_authorization.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "native/src/accounts/active_account.h"
#include "native/src/accounts/user_login_name.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"
#include "native/src/logging/native_log.h"
#include "native/src/rest/compute_client.h"
#include "native/src/ssh_keys/instance_ssh_keys.h"
#include "native/src/ssh_keys/login_name.h"
#include "native/src/ssh_keys/user_key.h"

using nlohmann::json;

namespace torvane::native::ssh_keys {
namespace {

std::mutex stateMutex;
// The name each authorisation logs in with, by VM and the user it was asked for.
std::map<std::string, std::string> authorized;
std::map<std::string, std::shared_ptr<std::mutex>> inProgress;

std::shared_ptr<std::mutex> mutexFor(const std::string& key) {
  std::lock_guard lock(stateMutex);
  auto& m = inProgress[key];
  if (!m) m = std::make_shared<std::mutex>();
  return m;
}

std::optional<std::string> authorizedAs(const std::string& key) {
  std::lock_guard lock(stateMutex);
  const auto it = authorized.find(key);
  if (it == authorized.end()) return std::nullopt;
  return it->second;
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

std::optional<bool> metadataFlag(const std::map<std::string, std::string>& items,
                                 const std::string& key) {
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
  ProjectMetadata(const rest::ComputeClient& client, std::string projectId)
      : client_(client), projectId_(std::move(projectId)) {}

  // None when the project could not be read; failure() then says why.
  const std::optional<std::map<std::string, std::string>>& items() {
    if (!loaded_) {
      loaded_ = true;
      try {
        const json project = client_.get("projects/" + projectId_);
        items_ = metadataItems(project.is_object() ? project.value("commonInstanceMetadata", json())
                                                   : json());
      } catch (const core::NativeErrorException& e) {
        failure_ = e.what();
        logging::logWarning("Could not read the metadata of project " + projectId_ + ": " +
                            failure_);
      }
    }
    return items_;
  }
  const std::string& failure() const { return failure_; }

 private:
  const rest::ComputeClient& client_;
  std::string projectId_;
  bool loaded_ = false;
  std::optional<std::map<std::string, std::string>> items_;
  std::string failure_;
};

// Whether the VM takes its users through OS Login: its own metadata says, else its project's. A
// project that cannot be read decides nothing: a guess would write the key where no login looks.
bool usesOsLogin(const std::map<std::string, std::string>& instanceItems, ProjectMetadata& project,
                 const std::string& projectId, const std::string& instanceName) {
  if (const auto own = metadataFlag(instanceItems, "enable-oslogin")) return *own;
  const auto& projectItems = project.items();
  if (!projectItems) {
    throw core::NativeErrorException("Cannot tell whether " + instanceName +
                                     " uses OS Login: the VM does not say, and its "
                                     "project " +
                                     projectId + " could not be read (" + project.failure() +
                                     "). The SSH key was not added anywhere.");
  }
  return metadataFlag(*projectItems, "enable-oslogin").value_or(false);
}

// The name OS Login logs the account in with: `user` when the profile has no POSIX account or one
// of that name, else the profile's own, then kept as the account's name. `user` may be the
// address's local part, which stands in when the profile could not be read in time.
std::string osLoginName(const json& profile, const std::string& user) {
  const json& accounts = gcloud::arrayAt(profile, "posixAccounts");
  const bool named = std::any_of(accounts.begin(), accounts.end(), [&](const json& account) {
    return gcloud::textOr(account, "username") == user;
  });
  const auto known = posixLoginName(profile);
  if (named || !known) return user;
  requireLoginName(*known);
  logging::logInfo("OS Login's user name for this account is " + *known + ", not " + user);
  try {
    if (const auto account = accounts::configuredAccount())
      accounts::learnUserLoginName(*account, *known);
  } catch (const core::NativeErrorException& e) {
    logging::logWarning(std::string("The account's OS Login user name is not kept: ") + e.what());
  }
  return *known;
}

std::string authorizeThroughOsLogin(const UserKey& key, const std::string& projectId,
                                    const std::string& user) {
  const json profile = gcloud::gcloudJson({"compute", "os-login", "describe-profile"});
  if (profile.is_object() && profile.contains("sshPublicKeys") &&
      profile["sshPublicKeys"].is_object()) {
    for (const auto& [fingerprint, entry] : profile["sshPublicKeys"].items()) {
      if (entry.contains("key") && entry["key"].is_string() &&
          parsePublicKeyLine(entry["key"].get<std::string>()) == key.publicKey) {
        return osLoginName(profile, user);
      }
    }
  }
  logging::logInfo("Adding the SSH key to the OS Login profile");
  const json added =
      gcloud::gcloudJson({"compute", "os-login", "ssh-keys", "add",
                          "--key-file=" + key.publicKeyFile.string(), "--project=" + projectId});
  return osLoginName(added.is_object() ? added.value("loginProfile", json()) : json(), user);
}

void authorizeThroughMetadata(const rest::ComputeClient& client, const UserKey& key,
                              const std::string& projectId, const std::string& zone,
                              const std::string& instanceName, const std::string& user,
                              const std::map<std::string, std::string>& instanceItems,
                              ProjectMetadata& project) {
  const std::string instanceKeys = valueOf(instanceItems, "ssh-keys");
  if (sshKeysAuthorize(instanceKeys, user, key.publicKey)) return;
  const bool projectKeysBlocked =
      metadataFlag(instanceItems, "block-project-ssh-keys").value_or(false);
  // The VM's own metadata decided: a project that cannot be read only means its keys are not
  // counted, and the key goes to the VM.
  if (!projectKeysBlocked && project.items() &&
      sshKeysAuthorize(valueOf(*project.items(), "ssh-keys"), user, key.publicKey)) {
    return;
  }
  logging::logInfo("Adding the SSH key of " + user + " to the metadata of " + instanceName);
  addKeyToInstanceMetadata(client, key.publicKey, projectId, zone, instanceName, user);
}

}  // namespace

std::string ensureKeyAuthorized(const std::string& projectId, const std::string& zone,
                                const std::string& instanceName, const std::string& user) {
  gcloud::requireProjectId(projectId);
  gcloud::requireZone(zone);
  gcloud::requireResourceName("instance name", instanceName);
  requireLoginName(user);
  const std::string vm = projectId + "/" + zone + "/" + instanceName + "/";
  const std::string cacheKey = vm + user;
  if (const auto known = authorizedAs(cacheKey)) return *known;
  const auto keyLock = mutexFor(cacheKey);
  std::lock_guard guard(*keyLock);
  if (const auto known = authorizedAs(cacheKey)) return *known;

  const UserKey key = ensureUserKey(user);
  // One client, so one access token, for every read and write of this authorisation.
  const rest::ComputeClient client;
  const json instance =
      client.get("projects/" + projectId + "/zones/" + zone + "/instances/" + instanceName);
  const auto instanceItems =
      metadataItems(instance.is_object() ? instance.value("metadata", json()) : json());
  ProjectMetadata project(client, projectId);
  std::string login = user;
  if (usesOsLogin(instanceItems, project, projectId, instanceName)) {
    login = authorizeThroughOsLogin(key, projectId, user);
  } else {
    authorizeThroughMetadata(client, key, projectId, zone, instanceName, user, instanceItems,
                             project);
  }
  std::lock_guard lock(stateMutex);
  authorized[cacheKey] = login;
  // The profile's key lets its own name in too.
  authorized[vm + login] = login;
  return login;
}

}  // namespace torvane::native::ssh_keys
