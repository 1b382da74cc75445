// The browser sign-ins that run, by the application's id, so that the user can end one early.
#pragma once

#include <cstdint>

#include "native/src/core/cancellations_by_id.h"
#include "native/src/process/stop_request.h"

namespace torvane::native::accounts {

class SignInCancellation : public core::CancellationsById<process::StopRequest> {
 public:
  static SignInCancellation& shared();

 private:
  SignInCancellation() = default;
};

// Registers a sign-in for its lifetime.
class RunningSignIn {
 public:
  explicit RunningSignIn(uint32_t signInId) : running_(SignInCancellation::shared(), signInId) {}

  const process::StopRequest& stop() const { return running_.flag(); }

 private:
  core::RunningUnderId<process::StopRequest> running_;
};

}  // namespace torvane::native::accounts
