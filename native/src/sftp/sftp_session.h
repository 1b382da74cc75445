// One SSH connection with its SFTP channel, through a tunnel of this process, with the VM's host
// key checked against its pin and the user's keys offered. Not thread-safe: one thread at a time.
// Every call that waits on the server does so inside waitForServer(), which bounds the wait.
#pragma once

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <atomic>
#include <memory>
#include <string>

#include "native/src/sftp/connection_watchdog.h"
#include "native/src/tunnels/tunnel_owner.h"

namespace torvane::native::sftp {

class SftpSession {
 public:
  // Throws NativeErrorException. `authorizationProblem`, when not empty, says why the user key
  // could not be authorised on the VM; it is added to an authentication failure.
  // `cancelled` (may be null) ends the opening early.
  static std::unique_ptr<SftpSession> open(const tunnels::TunnelOwner& tunnel,
                                           const std::string& user,
                                           const std::string& authorizationProblem,
                                           const std::atomic<bool>* cancelled);
  ~SftpSession();
  SftpSession(const SftpSession&) = delete;
  SftpSession& operator=(const SftpSession&) = delete;

  sftp_session sftp() const { return sftp_; }
  bool connected() const;
  // "what: the reason" (the watchdog's, the server's or the library's).
  std::string failure(const std::string& what) const;

  // Scope of a call that waits on the server: the wait ends with a failure when the server
  // sends nothing for sftpNoProgressLimit(), or when the transfer set here is cancelled.
  [[nodiscard]] WatchedSocket::Waiting waitForServer() { return WatchedSocket::Waiting(*socket_); }
  // The cancel flag of the transfer the session works for now; null: none.
  void setCancellation(const std::atomic<bool>* cancelled) { socket_->setCancellation(cancelled); }
  // Why the watchdog cut the connection; empty while it did not.
  std::string breakReason() const { return socket_ ? socket_->breakReason() : ""; }

 private:
  SftpSession() = default;
  // Connects the socket and sets the session's options.
  void configure(const tunnels::TunnelOwner& tunnel, const std::string& user);
  void checkHostKey(const tunnels::TunnelOwner& tunnel);
  void authenticate(const std::string& user, const std::string& instanceName,
                    const std::string& authorizationProblem);

  // Declared first, so that it is destroyed after libssh has let go of the socket.
  std::unique_ptr<WatchedSocket> socket_;
  // The descriptor libssh was given. libssh does not close a descriptor it was given when the
  // session ends, so the session does.
  int givenFd_ = -1;
  ssh_session ssh_ = nullptr;
  sftp_session sftp_ = nullptr;
};

}  // namespace torvane::native::sftp
