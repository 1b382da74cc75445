// The Windows credentials in the desktop keyring (Secret Service, through libsecret): one item
// per instance under the schema "com.torvane.WindowsCredential", attributes project, zone and
// instance, the secret a JSON text. There is no other store: without a usable keyring every
// function throws NativeErrorException.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "torvane/schema/records.h"

namespace torvane::native {

// Throws unless the keyring answers and its default collection can be unlocked.
void requireKeyringAvailable();

// Stores the credential, replacing the one stored for the same instance.
void storeCredential(const WindowsCredential& credential);

// Every stored credential, sorted by project, zone and instance.
std::vector<WindowsCredential> storedCredentials();

void deleteCredential(const std::string& projectId, const std::string& zone,
                      const std::string& instanceName);

// Removes every stored credential and returns how many there were.
uint32_t deleteAllCredentials();

}  // namespace torvane::native
