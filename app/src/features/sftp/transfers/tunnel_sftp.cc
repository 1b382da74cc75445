/*
 * Implements TunnelRemoteFiles by passing each SFTP call to the native bridge with the endpoint's
 * host, local port and user name. Before sending, it checks the tunnel table: if the instance's
 * port-22 tunnel is no longer connected on the endpoint's local port, the call is answered with a
 * failure and never sent. Calls that hand over a local path also refuse paths the core cannot be
 * sent. Parallel transfers also take a hold from the connections notifier, whose disconnect
 * cancels the native transfer by id; the hold is dropped when the progress stream ends or its
 * listener cancels. moveTo and logInAs affect only calls made after them.
 */
#include "app/src/features/sftp/transfers/tunnel_sftp.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/src/bridge/api/api.h"
#include "app/src/features/sftp/transfers/remote_name_forms.h"
#include "app/src/state/tunnels/connected_port.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "platform/async/failure.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::sftp {
namespace {

// The remote port the tunnel carries; the table lookup and the hold key use it, while
// endpoint_.port is the local end.
constexpr int kSshPort = 22;

class TunnelSftp : public TunnelRemoteFiles {
 public:
  TunnelSftp(torvane::state::ProviderContainer& container, SftpEndpoint endpoint)
      : container_(container), endpoint_(std::move(endpoint)) {}

  const SftpEndpoint& endpoint() const override { return endpoint_; }
  // A stream already returned keeps the port it was started with, because the bridge received
  // port() when the call was made.
  void moveTo(int localPort) override { endpoint_.port = localPort; }
  void logInAs(std::string userName) override { endpoint_.username = std::move(userName); }

  async::Future<wire::List<RemoteFileEntry>> listDir(std::string remotePath) override {
    // Checked on every call rather than once, since the tunnel can close or reconnect on another
    // port between calls.
    if (auto refused = refusal())
      return async::Future<wire::List<RemoteFileEntry>>::failed(refused);
    return bridge::sftpListDir(host(), port(), endpoint_.username, std::move(remotePath));
  }

  async::Future<void> makeDir(std::string remotePath) override {
    if (auto refused = refusal()) return async::Future<void>::failed(refused);
    return bridge::sftpMkdir(host(), port(), endpoint_.username, std::move(remotePath));
  }

  async::Future<void> remove(std::string remotePath, bool isDir) override {
    if (auto refused = refusal()) return async::Future<void>::failed(refused);
    return bridge::sftpDelete(host(), port(), endpoint_.username, std::move(remotePath), isDir);
  }

  async::Future<void> upload(std::string localPath, std::string remotePath) override {
    // The local path is checked first, so an unsendable path is reported even when the tunnel is
    // also gone.
    if (auto refused = refusal(localPath)) return async::Future<void>::failed(refused);
    // The bridge answers with a byte count that this interface does not return; a bridge failure
    // still reaches the caller through discardCount.
    return discardCount(bridge::sftpUpload(host(), port(), endpoint_.username, std::move(localPath),
                                           std::move(remotePath)));
  }

  async::Future<void> download(std::string remotePath, std::string localPath) override {
    if (auto refused = refusal(localPath)) return async::Future<void>::failed(refused);
    return discardCount(bridge::sftpDownload(host(), port(), endpoint_.username,
                                             std::move(remotePath), std::move(localPath)));
  }

  async::Stream<SftpProgress> uploadParallel(std::string localPath, std::string remotePath,
                                             std::optional<uint8_t> concurrency,
                                             uint32_t transferId) override {
    // Same order as refusal(localPath): path first, then the tunnel check inside heldTransfer.
    if (auto unsendable = unsendableLocalPath(localPath)) return failedStream(unsendable);
    // Capturing by reference is enough: heldTransfer calls start() before it returns, and only
    // once the hold exists, so nothing is sent when the transfer is refused.
    return heldTransfer(transferId, [&] {
      return bridge::sftpUploadParallel(host(), port(), endpoint_.username, std::move(localPath),
                                        std::move(remotePath), concurrency, transferId);
    });
  }

  async::Stream<SftpProgress> downloadParallel(std::string remotePath, std::string localPath,
                                               std::optional<uint8_t> concurrency,
                                               uint32_t transferId) override {
    if (auto unsendable = unsendableLocalPath(localPath)) return failedStream(unsendable);
    return heldTransfer(transferId, [&] {
      return bridge::sftpDownloadParallel(host(), port(), endpoint_.username, std::move(remotePath),
                                          std::move(localPath), concurrency, transferId);
    });
  }

  // Cancelling does not check the tunnel; the native core is asked directly by id.
  void cancelTransfer(uint32_t transferId) override { cancelNative(transferId); }

 private:
  // Static, so the hold's disconnect callback captures only the id and not this object.
  static void cancelNative(uint32_t transferId) {
    // The outcome does not matter: the transfer's stream tells how it ended.
    bridge::sftpCancelTransfer(transferId).then([](const async::Future<void>&) {});
  }

  std::string host() const { return endpoint_.host; }
  uint16_t port() const { return static_cast<uint16_t>(endpoint_.port); }

  // The same for a call that hands over a local path, which must be one the core can be sent.
  std::exception_ptr refusal(const std::string& localPath) const {
    if (auto unsendable = unsendableLocalPath(localPath)) return unsendable;
    return refusal();
  }

  // The failure to answer with instead of sending the call, when the tunnel has moved on.
  std::exception_ptr refusal() const {
    // Fails both when the instance has no connected port-22 tunnel and when it reconnected on
    // another local port.
    if (tunnelStillOn(container_.read(state::activeConnectionsProvider), endpoint_.instance,
                      endpoint_.port)) {
      return nullptr;
    }
    return closedTunnel();
  }

  std::exception_ptr closedTunnel() const {
    return std::make_exception_ptr(async::GenericFailure(ui::compose(
        // TRANSLATORS: %1 is the local port number the VM's SSH tunnel listened on.
        ui::tr("Tunnel is no longer open on port %1"), {std::to_string(endpoint_.port)})));
  }

  // Starts the transfer as one the tunnel's disconnect cancels and waits for; refused while the
  // tunnel is gone or closing.
  async::Stream<SftpProgress> heldTransfer(
      uint32_t transferId, const std::function<async::Stream<SftpProgress>()>& start) {
    if (auto refused = refusal()) return failedStream(refused);
    // Keyed by the instance and port 22, not by the local port. If the tunnel disconnects, the
    // callback cancels this native transfer.
    state::ConnectionsNotifier::TransferHold hold =
        container_.notifier(state::activeConnectionsProvider)
            .holdForTransfer(state::makeTunnelKey(endpoint_.instance, kSshPort),
                             [transferId] { cancelNative(transferId); });
    // A tunnel that passed refusal() but is already closing gives an empty hold, so the transfer
    // is not started.
    if (!hold) return failedStream(closedTunnel());
    return heldUntilEnded(start(), std::move(hold));
  }

  // `progress` as it comes, the hold kept until it has ended.
  static async::Stream<SftpProgress> heldUntilEnded(async::Stream<SftpProgress> progress,
                                                    state::ConnectionsNotifier::TransferHold hold) {
    async::StreamController<SftpProgress> controller;
    // Shared so that both the end callback and the cancel callback can reset the same hold,
    // whichever runs first.
    auto kept = std::make_shared<state::ConnectionsNotifier::TransferHold>(std::move(hold));
    const async::StreamSubscription subscription = progress.listen(
        [controller](const SftpProgress& step) { controller.add(step); },
        [controller](std::exception_ptr failure) { controller.addError(std::move(failure)); },
        [controller, kept] {
          controller.close();
          kept->reset();
        });
    // A listener that stops listening also cancels the underlying subscription and drops the hold,
    // so the disconnect does not wait on a transfer nobody follows.
    controller.setOnCancel([subscription, kept] {
      subscription.cancel();
      kept->reset();
    });
    return controller.stream();
  }

  // Refusals arrive on the stream as one error and then a close, the same way transfer failures
  // do.
  static async::Stream<SftpProgress> failedStream(std::exception_ptr failure) {
    async::StreamController<SftpProgress> controller;
    controller.addError(std::move(failure));
    controller.close();
    return controller.stream();
  }

  static async::Future<void> discardCount(async::Future<uint64_t> written) { co_await written; }

  torvane::state::ProviderContainer& container_;
  SftpEndpoint endpoint_;
};

}  // namespace

bool tunnelStillOn(const state::TunnelTable& table, const state::InstanceRef& instance,
                   int localPort) {
  return state::connectedLocalPort(table, instance, kSshPort) == localPort;
}

std::shared_ptr<TunnelRemoteFiles> sftpOverTunnel(torvane::state::ProviderContainer& container,
                                                  SftpEndpoint endpoint) {
  return std::make_shared<TunnelSftp>(container, std::move(endpoint));
}

}  // namespace torvane::app::features::sftp
