#include "app/src/state/accounts/sign_in_notifier.h"

#include "app/src/bridge/api/api.h"

namespace torvane::app::state {
namespace {

// The native core tells sign-ins apart by these for the whole process, whichever holder asks.
uint32_t nextSignInId() {
  static uint32_t next = 1;
  return next++;
}

}  // namespace

torvane::state::NotifierProvider<SignInNotifier> signInProvider("signInProvider");

async::Future<SignInOutcome> SignInNotifier::signIn() {
  if (running_) co_return SignInOutcome::alreadyUnderWay;
  const std::shared_ptr<SignInNotifier> self = shared_from_this();
  const uint32_t id = nextSignInId();
  running_ = id;
  setState({true, false, std::nullopt});
  std::exception_ptr failure;
  bool signedIn = false;
  try {
    const async::Future<bool> signingIn = bridge::gcloudLogin(id);
    const std::weak_ptr<SignInNotifier> weak = self;
    linkWatch_ = bridge::signInLink(id).listen(
        [weak, id](const std::string& link) {
          if (const std::shared_ptr<SignInNotifier> alive = weak.lock()) alive->showLink(id, link);
        },
        // Without its link the sign-in still goes on in the browser the CLI tried to open.
        [](std::exception_ptr) {});
    signedIn = co_await signingIn;
  } catch (...) {
    failure = std::current_exception();
  }
  // What ends a sign-in the user cancelled is no failure of theirs.
  const bool cancelled = state().cancelling;
  running_.reset();
  linkWatch_.cancel();
  setState({});
  if (failure && !cancelled) std::rethrow_exception(failure);
  co_return signedIn ? SignInOutcome::signedIn : SignInOutcome::cancelled;
}

void SignInNotifier::showLink(uint32_t id, const std::string& link) {
  if (running_ != id) return;
  SignInState next = state();
  next.link = link;
  setState(std::move(next));
}

void SignInNotifier::cancel() {
  if (!running_ || state().cancelling) return;
  SignInState next = state();
  next.cancelling = true;
  setState(std::move(next));
  async::spawn(bridge::cancelGcloudLogin(*running_), "sign-in cancel");
}

}  // namespace torvane::app::state
