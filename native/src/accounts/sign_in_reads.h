// What the start-up and every account change ask the CLI one after the other: which accounts it
// holds, and whether the active one gets an access token. Each is read once for the calls that
// come moments apart (SharedCliRead).
#pragma once

#include <functional>
#include <vector>

#include "torvane/schema/records.h"

namespace torvane::native::accounts {

// credentialedAccounts(), shared with the calls moments apart.
std::vector<GcloudAccount> sharedCredentialedAccounts();
// Starts reading the accounts and an access token in the background, side by side, for the
// sign-in check that follows.
void readSignInAhead();

// Runs `change` (a sign-in, sign-out, switch or removal) and forgets what was read before it,
// whether it succeeds or fails.
void changeSignIn(const std::function<void()>& change);

}  // namespace torvane::native::accounts
