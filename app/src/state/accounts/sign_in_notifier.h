// The CLI's browser sign-in from the login screen: one at a time, shown as under way while it
// runs.
#pragma once

#include <memory>

#include "platform/async/future.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app {

struct SignInState {
  bool underWay = false;
  bool operator==(const SignInState&) const = default;
};

class SignInNotifier : public state::Notifier<SignInState>,
                       public std::enable_shared_from_this<SignInNotifier> {
 public:
  SignInState build() override { return {}; }

  // Runs the sign-in unless one is under way; answers whether this call ran it. Throws its
  // failure.
  async::Future<bool> signIn();
};

extern state::NotifierProvider<SignInNotifier> signInProvider;

}  // namespace torvane::app
