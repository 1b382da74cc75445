#include "app/src/state/accounts/sign_in_notifier.h"

#include "app/src/bridge/api/api.h"

namespace torvane::app {

state::NotifierProvider<SignInNotifier> signInProvider("signInProvider");

async::Future<bool> SignInNotifier::signIn() {
  if (state().underWay) co_return false;
  const std::shared_ptr<SignInNotifier> self = shared_from_this();
  setState({true});
  std::exception_ptr failure;
  try {
    co_await bridge::gcloudLogin();
  } catch (...) {
    failure = std::current_exception();
  }
  setState({});
  if (failure) std::rethrow_exception(failure);
  co_return true;
}

}  // namespace torvane::app
