/*
 * Keeps the application's stored settings: project selections (global and per account), the last
 * project, the tree width and the manual instances live in the preference copy, while RDP
 * credentials and other secrets go through the secure storage channel. init must complete before
 * any other method, because preferences() and secureStorage() throw StateError until it has.
 * Project lists are filtered to valid ids and capped at kMaxSelectedProjects when read and when
 * saved.
 */
#include "app/src/services/storage_service.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "app/src/plugins/channel_names.h"
#include "app/src/plugins/method_arguments.h"
#include "app/src/plugins/preference_store/preference_keys.h"
#include "platform/async/failure.h"

namespace torvane::app::services {

namespace keys = plugins::preference_keys;

namespace {

// Each secret key is one of these prefixes followed by the owner.
constexpr char kRdpUserPrefix[] = "rdp_user_";
constexpr char kRdpPasswordPrefix[] = "rdp_pass_";
constexpr char kRdpDomainPrefix[] = "rdp_domain_";

std::vector<std::string> validIds(const std::vector<std::string>& ids) {
  std::vector<std::string> valid;
  std::copy_if(ids.begin(), ids.end(), std::back_inserter(valid),
               [](const std::string& id) { return isValidProjectId(id); });
  return valid;
}

// The valid ids, each once, in their order, up to the limit; what lies beyond is counted.
std::vector<std::string> selectable(const std::vector<std::string>& ids, std::size_t& overLimit) {
  std::vector<std::string> kept;
  std::set<std::string_view> seen;
  for (const std::string& id : ids) {
    if (!isValidProjectId(id) || !seen.insert(id).second) continue;
    if (kept.size() < StorageService::kMaxSelectedProjects) {
      kept.push_back(id);
    } else {
      ++overLimit;
    }
  }
  return kept;
}

plugins::VariantRef keyArguments(const std::string& key) {
  return plugins::adoptVariant(
      plugins::methodArguments({{"key", g_variant_new_string(key.c_str())}}));
}

}  // namespace

StorageService& StorageService::instance() {
  // The stores are factories, so nothing is contacted until init runs.
  static StorageService service(Stores{
      .preferences = [] { return Preferences::instance(); },
      .secureStorage =
          [] {
            return plugins::ChannelClient(plugins::defaultMessenger(),
                                          plugins::kSecureStorageChannel);
          },
  });
  return service;
}

StorageService::StorageService(Stores stores) : stores_(std::move(stores)) {}

async::Future<void> StorageService::init() {
  // A call after a completed init returns at once. A call while the first is still pending, or
  // after a failed preference load, finds secureStorage_ set and throws.
  if (initialised_) co_return;
  if (secureStorage_) throw async::StateError("StorageService.init was already called");
  secureStorage_.emplace(stores_.secureStorage());
  // Preferences::instance shares one load, so this waits on the process-wide copy.
  sharedPrefs_ = co_await stores_.preferences();
  initialised_ = true;
}

Preferences& StorageService::preferences() const {
  if (!initialised_) throw async::StateError("StorageService is not initialised");
  return *sharedPrefs_;
}

std::optional<plugins::PreferenceLoadProblem> StorageService::takePreferenceLoadProblem() {
  return preferences().takeLoadProblem();
}

const plugins::ChannelClient& StorageService::secureStorage() const {
  if (!initialised_) throw async::StateError("StorageService is not initialised");
  return *secureStorage_;
}

std::vector<std::string> StorageService::getSelectedProjects() const {
  std::size_t overLimit = 0;
  // The count of ids over the limit is thrown away here; projectIdsOverLimit reports it.
  return selectable(
      preferences().getStringList(keys::kSelectedProjectIds).value_or(std::vector<std::string>{}),
      overLimit);
}

async::Future<void> StorageService::saveSelectedProjects(std::vector<std::string> projectIds) {
  // Saving drops invalid ids and cuts the list to the limit but keeps duplicates; reading removes
  // them.
  std::vector<std::string> valid = validIds(projectIds);
  if (valid.size() > kMaxSelectedProjects) valid.resize(kMaxSelectedProjects);
  co_await preferences().setStringList(keys::kSelectedProjectIds, std::move(valid));
}

async::Future<void> StorageService::clearSelectedProjects() {
  co_await preferences().remove(keys::kSelectedProjectIds);
}

AccountProjects StorageService::getAccountProjects() const {
  std::size_t overLimit = 0;
  // A broken percent escape in the stored map fails this read with a GenericFailure.
  AccountProjects accounts = decodeAccountProjects(
      preferences().getString(keys::kAccountProjectMap).value_or(std::string()));
  for (auto& [account, projectIds] : accounts) projectIds = selectable(projectIds, overLimit);
  return accounts;
}

// The selected list and each account's list are counted separately and added together.
std::size_t StorageService::projectIdsOverLimit() const {
  std::size_t overLimit = 0;
  selectable(
      preferences().getStringList(keys::kSelectedProjectIds).value_or(std::vector<std::string>{}),
      overLimit);
  for (const auto& [account, projectIds] : decodeAccountProjects(
           preferences().getString(keys::kAccountProjectMap).value_or(std::string()))) {
    selectable(projectIds, overLimit);
  }
  return overLimit;
}

async::Future<void> StorageService::saveAccountProjects(AccountProjects accounts) {
  co_await preferences().setString(keys::kAccountProjectMap, encodeAccountProjects(accounts));
}

async::Future<void> StorageService::migrateProjectsToAccount(std::string accountEmail) {
  // Seeding happens only when the map holds no account; an existing map is never merged with the
  // selection.
  if (!getAccountProjects().empty()) co_return;
  std::vector<std::string> selection = getSelectedProjects();
  if (selection.empty()) co_return;
  AccountProjects seeded;
  seeded.emplace_back(std::move(accountEmail), std::move(selection));
  co_await saveAccountProjects(std::move(seeded));
}

async::Future<void> StorageService::migrateToMultiProject() {
  const std::optional<std::string> legacy = getLastProject();
  // An invalid legacy id is ignored, as is one already in the selection.
  if (!legacy || !isValidProjectId(*legacy)) co_return;
  std::vector<std::string> selection = getSelectedProjects();
  if (std::find(selection.begin(), selection.end(), *legacy) != selection.end()) co_return;
  selection.push_back(*legacy);
  // If the selection is already at the limit, saveSelectedProjects cuts off the id just appended.
  co_await saveSelectedProjects(std::move(selection));
}

std::optional<std::string> StorageService::getLastProject() const {
  return preferences().getString(keys::kLastProjectId);
}

std::optional<int> StorageService::getResourceTreeWidth() const {
  const std::optional<std::int64_t> width = preferences().getInt(keys::kResourceTreeWidth);
  // Only 1 through INT_MAX count as a width; zero, negative or wider stored values read as none.
  if (!width || *width <= 0 || *width > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*width);
}

async::Future<void> StorageService::saveResourceTreeWidth(int width) {
  co_await preferences().setInt(keys::kResourceTreeWidth, width);
}

// Only the last project id is cleared; selections and credentials stay.
async::Future<void> StorageService::clearSessionData() {
  co_await preferences().remove(keys::kLastProjectId);
}

async::Future<std::vector<ManualFields>> StorageService::getManualInstances() {
  std::vector<ManualFields> instances;
  // A value of another kind under this key fails the read instead of reading as no instances.
  for (const std::string& element : preferences().readStringList(keys::kManualInstances)) {
    instances.push_back(decodeManualFields(element));
  }
  co_return instances;
}

async::Future<void> StorageService::saveManualInstances(std::vector<ManualFields> instances) {
  std::vector<std::string> elements;
  elements.reserve(instances.size());
  for (const ManualFields& fields : instances) elements.push_back(encodeManualFields(fields));
  co_await preferences().setStringList(keys::kManualInstances, std::move(elements));
}

async::Future<std::optional<std::string>> StorageService::readSecret(std::string key) {
  plugins::VariantRef answer = co_await secureStorage().invoke("read", keyArguments(key).get());
  // Any answer other than a maybe-string, including a null one, counts as no secret.
  if (!answer || !g_variant_is_of_type(answer.get(), G_VARIANT_TYPE("ms"))) co_return std::nullopt;
  // g_autoptr releases the unwrapped value when the coroutine leaves this scope.
  g_autoptr(GVariant) found = g_variant_get_maybe(answer.get());
  if (found == nullptr) co_return std::nullopt;
  co_return std::string(g_variant_get_string(found, nullptr));
}

async::Future<void> StorageService::writeSecret(std::string key, std::string value) {
  plugins::VariantRef args = plugins::adoptVariant(
      plugins::methodArguments({{"key", g_variant_new_string(key.c_str())},
                                {"value", g_variant_new_string(value.c_str())}}));
  co_await secureStorage().invoke("write", args.get());
}

async::Future<void> StorageService::deleteSecret(std::string key) {
  co_await secureStorage().invoke("delete", keyArguments(key).get());
}

async::Future<RdpCredentials> StorageService::getRdpCredentials(std::string owner) {
  RdpCredentials credentials;
  // The three reads run one after another, and each missing part stays none.
  credentials.username = co_await readSecret(kRdpUserPrefix + owner);
  credentials.password = co_await readSecret(kRdpPasswordPrefix + owner);
  credentials.domain = co_await readSecret(kRdpDomainPrefix + owner);
  co_return credentials;
}

async::Future<void> StorageService::saveRdpCredentials(std::string domain, std::string owner,
                                                       std::string password, std::string username) {
  co_await writeSecret(kRdpUserPrefix + owner, std::move(username));
  co_await writeSecret(kRdpPasswordPrefix + owner, std::move(password));
  // An empty domain deletes any stored domain instead of storing the empty text.
  if (!domain.empty()) {
    co_await writeSecret(kRdpDomainPrefix + owner, std::move(domain));
  } else {
    co_await deleteSecret(kRdpDomainPrefix + owner);
  }
}

async::Future<void> StorageService::clearRdpCredentials(std::string owner) {
  // All three parts are deleted in turn, whether or not they exist.
  co_await deleteSecret(kRdpUserPrefix + owner);
  co_await deleteSecret(kRdpPasswordPrefix + owner);
  co_await deleteSecret(kRdpDomainPrefix + owner);
}

}  // namespace torvane::app::services
