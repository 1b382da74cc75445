// The Windows credentials in the desktop keyring (Secret Service, through libsecret): one item
// per instance and Windows account under the schema "com.torvane.WindowsCredential", attributes
// project, zone, instance and user (the account name in lower case), the secret a JSON text.
// Items of the older layout, one per instance without the user attribute, are read as before.
// There is no other store: without a usable keyring every function throws NativeErrorException.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "torvane/schema/records.h"

namespace torvane::native::windows_credentials {

// Throws unless the keyring answers and its default collection can be unlocked.
void requireKeyringAvailable();

// Stores the credential, replacing the one stored for the same instance and account.
void storeCredential(const WindowsCredential& credential);

// Every stored credential, sorted by project, zone and instance, and within an instance the most
// recently set first.
std::vector<WindowsCredential> storedCredentials();

// Removes the credential of one account of the instance (the name compared without case); the
// instance's other accounts keep theirs.
void deleteCredential(const std::string& projectId, const std::string& zone,
                      const std::string& instanceName, const std::string& username);

// Removes every stored credential and returns how many there were.
uint32_t deleteAllCredentials();

}  // namespace torvane::native::windows_credentials
