/*
 * Sums up which outside programs the native core reports, and offers the RDP and VNC client lists
 * as providers. The summary starts all five bridge checks and then awaits each one in turn through
 * a helper. The helper swallows a failure but remembers the first, so every check finishes before
 * the summary fails. The two list providers turn a failed check into an empty list instead.
 */
#include "app/src/state/clients/client_availability_providers.h"

#include <exception>

#include "app/src/bridge/api/api.h"
#include "app/src/state/common/listed_or_empty.h"

namespace torvane::app::state {

namespace {

// Waits for `check` and keeps its failure, if it is the first, for the caller to raise later.
template <class T>
async::Future<T> awaitKeepingFailure(async::Future<T> check, std::exception_ptr& firstFailure) {
  try {
    co_return co_await check;
  } catch (...) {
    // A later failure is dropped; the caller rethrows only the first.
    if (!firstFailure) firstFailure = std::current_exception();
  }
  // A failed check gives T{}, so the summary keeps filling its other fields.
  co_return T{};
}

template <class T>
size_t sizeOf(const wire::List<T>& list) {
  // An absent list counts as zero clients.
  return list ? list->size() : 0;
}

async::Future<DependencyStatus> computeDependencyStatus(torvane::state::Ref&) {
  async::Future<bool> gcloud = bridge::checkGcloudInstalled();
  async::Future<wire::List<RdpClientType>> rdp = bridge::getAvailableRdpClients();
  async::Future<wire::List<VncClientType>> vnc = bridge::getAvailableVncClients();
  async::Future<wire::List<DbClientType>> db = bridge::getAvailableDbClients();
  async::Future<SshfsStatus> sshfs = bridge::getSshfsStatus();
  std::exception_ptr firstFailure;
  DependencyStatus status;
  status.gcloudInstalled = co_await awaitKeepingFailure(gcloud, firstFailure);
  status.rdpClientCount = sizeOf(co_await awaitKeepingFailure(rdp, firstFailure));
  status.vncClientCount = sizeOf(co_await awaitKeepingFailure(vnc, firstFailure));
  status.dbClientCount = sizeOf(co_await awaitKeepingFailure(db, firstFailure));
  status.sshfsAvailable = (co_await awaitKeepingFailure(sshfs, firstFailure)).available;
  // Comes only after all five awaits, so an early failure leaves none of the later checks
  // unawaited.
  if (firstFailure) std::rethrow_exception(firstFailure);
  co_return status;
}

async::Future<std::vector<RdpClientType>> computeRdpClients(torvane::state::Ref&) {
  return listOrEmpty(bridge::getAvailableRdpClients());
}

async::Future<std::vector<VncClientType>> computeVncClients(torvane::state::Ref&) {
  return listOrEmpty(bridge::getAvailableVncClients());
}

}  // namespace

torvane::state::FutureProvider<DependencyStatus> dependencyStatusProvider(
    "dependencyStatusProvider", computeDependencyStatus);
torvane::state::FutureProvider<std::vector<RdpClientType>> availableRdpClientsProvider(
    "availableRdpClientsProvider", computeRdpClients);
torvane::state::FutureProvider<std::vector<VncClientType>> availableVncClientsProvider(
    "availableVncClientsProvider", computeVncClients);

}  // namespace torvane::app::state
