// The CLI's browser sign-in from the login screen: one at a time, shown as under way while it
// runs, and cancellable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/future.h"
#include "platform/async/stream.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvane::app::state {

struct SignInState {
  bool underWay = false;
  // Cancel was pressed; the sign-in has not answered yet.
  bool cancelling = false;
  // The link the CLI printed for the browser, as it printed it (outside text), once it has: the
  // sign-in can be finished in any browser with it when none opened.
  std::optional<std::string> link;
  bool operator==(const SignInState&) const = default;
};

enum class SignInOutcome { signedIn, cancelled, alreadyUnderWay };

class SignInNotifier : public torvane::state::Notifier<SignInState>,
                       public std::enable_shared_from_this<SignInNotifier> {
 public:
  SignInState build() override { return {}; }

  // Runs the sign-in unless one is under way. Throws its failure, unless it was cancelled.
  async::Future<SignInOutcome> signIn();
  // Ends the sign-in under way, whose signIn() then answers cancelled (signed in when the CLI
  // finished first).
  void cancel();

 private:
  void showLink(uint32_t id, const std::string& link);

  std::optional<uint32_t> running_;
  async::StreamSubscription linkWatch_;
};

extern torvane::state::NotifierProvider<SignInNotifier> signInProvider;

}  // namespace torvane::app::state
