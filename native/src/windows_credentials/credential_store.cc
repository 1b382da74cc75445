/*
 * Keeps Windows credentials in the desktop keyring through libsecret, one item per instance and
 * lower-cased account, with the credential's JSON as the secret. Each public function first builds
 * a KeyringDeadline and passes its cancellable to every bus and keyring call. It then checks that
 * a Secret Service owns, or can be activated for, its bus name before any libsecret call. Storing
 * and deleting also remove the same account's items of the older layout, which lack the user
 * attribute. Failures surface as NativeErrorException carrying the GError message.
 */
#include "native/src/windows_credentials/credential_store.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "native/src/windows_credentials/credential_json.h"

namespace torvane::native::windows_credentials {
namespace {

// An unlock prompt waits for the user; a keyring that never answers must not hold the reply.
constexpr auto kKeyringTimeout = std::chrono::minutes(2);
// This is the bus name asked about on the session bus before libsecret is used at all.
constexpr const char* kSecretServiceName = "org.freedesktop.secrets";

// The schema is built once, on the first call, by a static initialised from a lambda, and the
// returned pointer stays valid for the whole process. Value initialisation leaves the unused
// attribute slots zeroed, and that null name is what ends the list libsecret reads.
const SecretSchema* credentialSchema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "com.torvane.WindowsCredential";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"project", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"zone", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[2] = {"instance", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // Absent from the items of the older layout, which held one credential per instance.
    s.attributes[3] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

struct HashTableDeleter {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableDeleter>;

Attributes attributesOf(const std::string& projectId, const std::string& zone,
                        const std::string& instanceName) {
  // The table is created with g_free for both keys and values, so it owns the g_strdup copies
  // inserted below. No pointer into the argument strings is kept.
  Attributes table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  g_hash_table_insert(table.get(), g_strdup("project"), g_strdup(projectId.c_str()));
  g_hash_table_insert(table.get(), g_strdup("zone"), g_strdup(zone.c_str()));
  g_hash_table_insert(table.get(), g_strdup("instance"), g_strdup(instanceName.c_str()));
  return table;
}

// Windows account names do not depend on case: "Admin" and "admin" are one account.
std::string accountKey(const std::string& username) {
  std::string key = username;
  for (char& c : key) {
    // Only ASCII A to Z are lowered, byte by byte, with no locale involved. For example, "Admin"
    // becomes "admin", while bytes of non-ASCII letters stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

Attributes attributesOf(const std::string& projectId, const std::string& zone,
                        const std::string& instanceName, const std::string& username) {
  // Because the key is lowered, storing "Admin" after "admin" matches the same item and replaces
  // it.
  Attributes table = attributesOf(projectId, zone, instanceName);
  g_hash_table_insert(table.get(), g_strdup("user"), g_strdup(accountKey(username).c_str()));
  return table;
}

Attributes attributesOf(const WindowsCredential& credential) {
  return attributesOf(credential.projectId, credential.zone, credential.instanceName,
                      credential.username);
}

// An empty table matches every item of the schema. It is used to list or clear them all.
Attributes noAttributes() {
  return Attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
}

// Cancels the keyring call it guards when it takes longer than kKeyringTimeout.
class KeyringDeadline {
 public:
  // The thread is started in the body, after the mutex, condition variable and flag exist. If
  // finished_ is still false after kKeyringTimeout, it cancels the cancellable, so a pending call
  // that was given it ends with an error.
  KeyringDeadline() : cancellable_(g_cancellable_new()) {
    watchdog_ = std::thread([this] {
      std::unique_lock lock(mutex_);
      if (!done_.wait_for(lock, kKeyringTimeout, [this] { return finished_; })) {
        g_cancellable_cancel(cancellable_);
      }
    });
  }
  // Setting finished_ under the lock before notifying means the watchdog cannot miss the wake-up.
  // Joining before the unref ensures the thread is done with the cancellable before it is freed.
  ~KeyringDeadline() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    watchdog_.join();
    g_object_unref(cancellable_);
  }
  // The watchdog captures this, so the object must stay at one address for its whole life.
  KeyringDeadline(const KeyringDeadline&) = delete;
  KeyringDeadline& operator=(const KeyringDeadline&) = delete;

  GCancellable* cancellable() const { return cancellable_; }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watchdog_;
};

// This takes ownership of the GError and frees it after copying its message, so callers must not
// touch it afterwards. A null error reads as "unknown error".
[[noreturn]] void keyringFailure(const char* action, GError* error) {
  std::string text = std::string("The desktop keyring is not available (") + action +
                     "): " + (error != nullptr ? error->message : "unknown error");
  if (error != nullptr) g_error_free(error);
  throw core::NativeErrorException(text);
}

bool busAnswersTrue(GDBusConnection* bus, const char* method, GVariant* arguments,
                    const GVariantType* reply, const KeyringDeadline& deadline,
                    bool (*holds)(GVariant*)) {
  GError* error = nullptr;
  // The call goes to the bus daemon itself with the default timeout and the deadline's
  // cancellable. Any error, a cancel included, is freed and reads as false instead of throwing.
  GVariant* answer = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
      arguments, reply, G_DBUS_CALL_FLAGS_NONE, -1, deadline.cancellable(), &error);
  if (error != nullptr) {
    g_error_free(error);
    return false;
  }
  const bool yes = holds(answer);
  g_variant_unref(answer);
  return yes;
}

// libsecret assumes a Secret Service on the bus and only complains on stderr without one, so
// that case is told apart first and said plainly.
void requireSecretServiceOnBus(const KeyringDeadline& deadline) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, deadline.cancellable(), &error);
  if (error != nullptr) keyringFailure("no session bus", error);
  const bool running = busAnswersTrue(bus, "NameHasOwner", g_variant_new("(s)", kSecretServiceName),
                                      G_VARIANT_TYPE("(b)"), deadline, [](GVariant* answer) {
                                        gboolean owned = FALSE;
                                        g_variant_get(answer, "(b)", &owned);
                                        return owned == TRUE;
                                      });
  // ListActivatableNames is asked only when nobody owns the name, so a service the bus would start
  // on demand also counts as available.
  const bool startable =
      running ||
      busAnswersTrue(bus, "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), deadline,
                     [](GVariant* answer) {
                       // The ^a&s format borrows the strings from the reply. That reply is still
                       // alive here, because busAnswersTrue unrefs it only after this callback
                       // returns, and g_autofree frees just the array.
                       g_autofree const gchar** names = nullptr;
                       g_variant_get(answer, "(^a&s)", &names);
                       return names != nullptr && g_strv_contains(names, kSecretServiceName);
                     });
  g_object_unref(bus);
  if (!startable) {
    throw core::NativeErrorException(
        "The desktop keyring is not available: no Secret Service is running (nothing provides " +
        std::string(kSecretServiceName) + " on the session bus; start GNOME Keyring or KWallet)");
  }
}

// The list and each item's reference are released when this leaves scope, including when a later
// step throws.
struct SecretList {
  GList* items = nullptr;
  ~SecretList() { g_list_free_full(items, g_object_unref); }
};

// The items of the schema matching `attributes`, unlocked; throws when the keyring refuses.
void searchItems(GHashTable* attributes, SecretList& found, const KeyringDeadline& deadline) {
  GError* error = nullptr;
  // SECRET_SEARCH_ALL returns every match rather than only the first. UNLOCK asks to unlock locked
  // items, which may prompt the user within the deadline, and LOAD_SECRETS loads the secret values
  // along with the items.
  found.items = secret_password_searchv_sync(
      credentialSchema(), attributes,
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                     SECRET_SEARCH_LOAD_SECRETS),
      deadline.cancellable(), &error);
  if (error != nullptr) keyringFailure("search", error);
}

std::optional<WindowsCredential> credentialOf(SecretRetrievable* item,
                                              const KeyringDeadline& deadline) {
  GError* error = nullptr;
  // A null value without an error is treated like text that is not a credential: the item yields
  // nothing.
  SecretValue* value =
      secret_retrievable_retrieve_secret_sync(item, deadline.cancellable(), &error);
  if (error != nullptr) keyringFailure("read", error);
  if (value == nullptr) return std::nullopt;
  const char* text = secret_value_get_text(value);
  // secret_value_get_text gives null for a secret that is not text. The text points into the
  // value, so it is parsed before the value is released.
  auto credential = text != nullptr ? credentialFromJson(text) : std::nullopt;
  secret_value_unref(value);
  return credential;
}

bool isOlderLayout(SecretRetrievable* item) {
  // The attribute table is owned and released by Attributes. An item that reports no attributes
  // counts as the older layout.
  Attributes attributes(secret_retrievable_get_attributes(item));
  return attributes == nullptr || !g_hash_table_contains(attributes.get(), "user");
}

// What becomes of an item of the older layout whose credential cannot be read.
enum class Unreadable { keep, remove };

// Deletes the instance's items of the older layout that hold `username`'s credential; those of
// other accounts stay.
void deleteOlderItemsOf(const std::string& projectId, const std::string& zone,
                        const std::string& instanceName, const std::string& username,
                        Unreadable unreadable, const KeyringDeadline& deadline) {
  SecretList found;
  // The search uses the location only, so items of both layouts come back, and the loop keeps just
  // the older-layout ones that are real SecretItems.
  searchItems(attributesOf(projectId, zone, instanceName).get(), found, deadline);
  for (GList* entry = found.items; entry != nullptr; entry = entry->next) {
    auto* item = static_cast<SecretRetrievable*>(entry->data);
    if (!isOlderLayout(item) || !SECRET_IS_ITEM(item)) continue;
    const auto stored = credentialOf(item, deadline);
    // For example, deleting "ADMIN" removes an older item holding "Admin" but keeps one holding
    // "guest". An item that cannot be read is removed only when Unreadable::remove was passed.
    if (stored ? accountKey(stored->username) != accountKey(username)
               : unreadable == Unreadable::keep) {
      continue;
    }
    GError* error = nullptr;
    secret_item_delete_sync(SECRET_ITEM(item), deadline.cancellable(), &error);
    if (error != nullptr) keyringFailure("delete", error);
  }
}

}  // namespace

// This goes further than the bus check. It connects with collections loaded, resolves the default
// alias and, when that collection is locked, asks for it to be unlocked.
void requireKeyringAvailable() {
  const KeyringDeadline deadline;
  requireSecretServiceOnBus(deadline);
  GError* error = nullptr;
  SecretService* service =
      secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, deadline.cancellable(), &error);
  if (error != nullptr) keyringFailure("connect", error);
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, deadline.cancellable(), &error);
  // The service reference is dropped before the error check so both paths release it. The
  // collection is likewise unreffed on every exit below.
  g_object_unref(service);
  if (error != nullptr) keyringFailure("default collection", error);
  if (collection == nullptr) {
    throw core::NativeErrorException(
        "The desktop keyring is not available: it has no default keyring");
  }
  if (secret_collection_get_locked(collection)) {
    GList* objects = g_list_append(nullptr, collection);
    GList* unlocked = nullptr;
    // A null service makes libsecret use its shared default service. Success is judged by the
    // unlocked list not being empty, because the call can end without an error yet unlock nothing.
    secret_service_unlock_sync(nullptr, objects, deadline.cancellable(), &unlocked, &error);
    const bool nowUnlocked = unlocked != nullptr;
    // The objects list only borrowed the collection, so only its nodes are freed. The unlocked
    // list holds references, and those are released.
    g_list_free(objects);
    g_list_free_full(unlocked, g_object_unref);
    if (error != nullptr) {
      g_object_unref(collection);
      keyringFailure("unlock", error);
    }
    if (!nowUnlocked) {
      g_object_unref(collection);
      throw core::NativeErrorException("The desktop keyring is locked and was not unlocked");
    }
  }
  g_object_unref(collection);
}

// If the store fails, this throws before any older item is touched. After a successful store,
// older-layout items of the same account are removed, unreadable ones included.
void storeCredential(const WindowsCredential& credential) {
  const KeyringDeadline deadline;
  requireSecretServiceOnBus(deadline);
  const auto attributes = attributesOf(credential);
  const std::string label = "Windows password of " + credential.username + " on " +
                            credential.instanceName + " (" + credential.projectId + ", " +
                            credential.zone + ")";
  const std::string secret = credentialToJson(credential);
  GError* error = nullptr;
  // An item with the same attributes is replaced: one credential per instance and account.
  secret_password_storev_sync(credentialSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                              label.c_str(), secret.c_str(), deadline.cancellable(), &error);
  if (error != nullptr) keyringFailure("store", error);
  // An item of the older layout for the same account would list that account twice, once with
  // its old password: the new item supersedes it.
  deleteOlderItemsOf(credential.projectId, credential.zone, credential.instanceName,
                     credential.username, Unreadable::remove, deadline);
}

// Items of both layouts are read, and any whose secret does not parse as a credential is left out.
std::vector<WindowsCredential> storedCredentials() {
  const KeyringDeadline deadline;
  requireSecretServiceOnBus(deadline);
  SecretList found;
  searchItems(noAttributes().get(), found, deadline);
  std::vector<WindowsCredential> credentials;
  for (GList* entry = found.items; entry != nullptr; entry = entry->next) {
    auto credential = credentialOf(static_cast<SecretRetrievable*>(entry->data), deadline);
    if (credential) credentials.push_back(std::move(*credential));
  }
  // Within one instance the most recently set password comes first: it is the instance's current
  // one for whoever takes the first.
  std::ranges::sort(credentials, [](const WindowsCredential& a, const WindowsCredential& b) {
    // The createdAt of a and b are swapped between the two tuples, so that key sorts descending
    // while project, zone, instance and username ascend. The key is compared as text, which
    // follows time order only while all values share one fixed-width format. For example, two
    // accounts on one instance list the later-set one first, and equal times fall back to username
    // order.
    return std::tie(a.projectId, a.zone, a.instanceName, b.createdAt(), a.username) <
           std::tie(b.projectId, b.zone, b.instanceName, a.createdAt(), b.username);
  });
  return credentials;
}

// Clearing an item that does not exist is not an error. Older-layout items of the same account are
// then removed, but unreadable ones stay.
void deleteCredential(const std::string& projectId, const std::string& zone,
                      const std::string& instanceName, const std::string& username) {
  const KeyringDeadline deadline;
  requireSecretServiceOnBus(deadline);
  GError* error = nullptr;
  secret_password_clearv_sync(credentialSchema(),
                              attributesOf(projectId, zone, instanceName, username).get(),
                              deadline.cancellable(), &error);
  if (error != nullptr) keyringFailure("delete", error);
  // One account's delete takes nothing that is not shown as that account's.
  deleteOlderItemsOf(projectId, zone, instanceName, username, Unreadable::keep, deadline);
}

uint32_t deleteAllCredentials() {
  const KeyringDeadline deadline;
  requireSecretServiceOnBus(deadline);
  SecretList found;
  searchItems(noAttributes().get(), found, deadline);
  // The count comes from the search and includes items whose secret does not parse. When it is
  // zero, the function returns before any clear or log entry.
  const auto count = static_cast<uint32_t>(g_list_length(found.items));
  if (count == 0) return 0;
  GError* error = nullptr;
  // The schema's name is part of the match, so this clears only our items.
  secret_password_clearv_sync(credentialSchema(), noAttributes().get(), deadline.cancellable(),
                              &error);
  if (error != nullptr) keyringFailure("delete", error);
  logging::logInfo("Removed " + std::to_string(count) + " stored Windows credentials");
  return count;
}

}  // namespace torvane::native::windows_credentials
