#include "app/src/state/accounts/sign_in_notifier.h"

#include "app/src/bridge/api/api.h"

namespace torvane::app {
namespace {

// The native core tells sign-ins apart by these for the whole process, whichever holder asks.
uint32_t nextSignInId() {
  static uint32_t next = 1;
  return next++;
}

}  // namespace

state::NotifierProvider<SignInNotifier> signInProvider("signInProvider");

async::Future<SignInOutcome> SignInNotifier::signIn() {
  if (running_) co_return SignInOutcome::alreadyUnderWay;
  const std::shared_ptr<SignInNotifier> self = shared_from_this();
  const uint32_t id = nextSignInId();
  running_ = id;
  setState({true, false});
  std::exception_ptr failure;
  bool signedIn = false;
  try {
    signedIn = co_await bridge::gcloudLogin(id);
  } catch (...) {
    failure = std::current_exception();
  }
  // What ends a sign-in the user cancelled is no failure of theirs.
  const bool cancelled = state().cancelling;
  running_.reset();
  setState({});
  if (failure && !cancelled) std::rethrow_exception(failure);
  co_return signedIn ? SignInOutcome::signedIn : SignInOutcome::cancelled;
}

void SignInNotifier::cancel() {
  if (!running_ || state().cancelling) return;
  setState({true, true});
  async::spawn(bridge::cancelGcloudLogin(*running_), "sign-in cancel");
}

}  // namespace torvane::app
