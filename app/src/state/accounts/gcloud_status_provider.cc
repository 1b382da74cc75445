/*
 * Builds the CLI status by asking the native bridge whether the CLI is installed and, only when it
 * is, whether an account is signed in; a named future provider serves the result.
 */
#include "app/src/state/accounts/gcloud_status_provider.h"

#include "app/src/bridge/api/api.h"

namespace torvane::app::state {

namespace {

async::Future<GcloudStatus> computeGcloudStatus(torvane::state::Ref&) {
  GcloudStatus status;
  status.installed = co_await bridge::checkGcloudInstalled();
  if (status.installed) status.authenticated = co_await bridge::checkGcloudAuth();
  co_return status;
}

}  // namespace

torvane::state::FutureProvider<GcloudStatus> gcloudStatusProvider("gcloudStatusProvider",
                                                                  computeGcloudStatus);

}  // namespace torvane::app::state
