/*
 * One process-wide registry of running sign-ins, created on first use, never destroyed.
 */
#include "native/src/accounts/sign_in_cancellation.h"

namespace torvane::native::accounts {

SignInCancellation& SignInCancellation::shared() {
  static auto* cancellation = new SignInCancellation();
  return *cancellation;
}

}  // namespace torvane::native::accounts
