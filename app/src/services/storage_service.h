// The application's persistence: the preference store and the secret store (desktop keyring).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/plugins/channel_client.h"
#include "app/src/services/preferences.h"
#include "app/src/services/storage_codecs.h"
#include "platform/async/future.h"

namespace torvane::app::services {

struct RdpCredentials {
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> domain;

  bool operator==(const RdpCredentials&) const = default;
};

class StorageService {
 public:
  // Where the two stores come from; the process's service uses the plug-ins' channels.
  struct Stores {
    std::function<async::Future<std::shared_ptr<Preferences>>()> preferences;
    std::function<plugins::ChannelClient()> secureStorage;
  };

  // The most projects a selection holds.
  static constexpr std::size_t kMaxSelectedProjects = 10;

  // The process's one service.
  static StorageService& instance();

  explicit StorageService(Stores stores);
  StorageService(const StorageService&) = delete;
  StorageService& operator=(const StorageService&) = delete;

  // Once: opens both stores. Every other operation fails with a StateError before it is done.
  async::Future<void> init();

  static bool isValidProjectId(std::string_view id) { return services::isValidProjectId(id); }

  // What went wrong loading the preference file, handed over once (Preferences::takeLoadProblem).
  std::optional<plugins::PreferenceLoadProblem> takePreferenceLoadProblem();

  // A selection holds valid ids, each once, at most as many as the program works with; the
  // rest of a longer stored one is left out.
  std::vector<std::string> getSelectedProjects() const;
  async::Future<void> saveSelectedProjects(std::vector<std::string> projectIds);
  async::Future<void> clearSelectedProjects();

  // Each account's selection is read as getSelectedProjects reads the selection.
  AccountProjects getAccountProjects() const;
  // How many stored project ids the two reads above leave out for lying beyond the limit; a
  // broken account-project map fails as getAccountProjects does.
  std::size_t projectIdsOverLimit() const;
  async::Future<void> saveAccountProjects(AccountProjects accounts);
  async::Future<void> migrateProjectsToAccount(std::string accountEmail);
  async::Future<void> migrateToMultiProject();

  std::optional<std::string> getLastProject() const;
  async::Future<void> clearSessionData();

  // The width in pixels the user gave the resource tree; none before the first change.
  std::optional<int> getResourceTreeWidth() const;
  async::Future<void> saveResourceTreeWidth(int width);

  async::Future<std::vector<ManualFields>> getManualInstances();
  async::Future<void> saveManualInstances(std::vector<ManualFields> instances);

  // RDP credentials under an owner's text: an instance key, or a bare instance name as earlier
  // versions stored them (state/instances/rdp_credentials.h chooses).
  async::Future<RdpCredentials> getRdpCredentials(std::string owner);
  async::Future<void> saveRdpCredentials(std::string domain, std::string owner,
                                         std::string password, std::string username);
  async::Future<void> clearRdpCredentials(std::string owner);

 private:
  Preferences& preferences() const;
  const plugins::ChannelClient& secureStorage() const;
  async::Future<std::optional<std::string>> readSecret(std::string key);
  async::Future<void> writeSecret(std::string key, std::string value);
  async::Future<void> deleteSecret(std::string key);

  Stores stores_;
  std::optional<plugins::ChannelClient> secureStorage_;
  std::shared_ptr<Preferences> sharedPrefs_;
  bool initialised_ = false;
};

}  // namespace torvane::app::services
