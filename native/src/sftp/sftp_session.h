// One SSH connection with its SFTP channel, through a tunnel of this process, with the VM's host
// key checked against its pin and the user's keys offered. Not thread-safe: one thread at a time.
#pragma once

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <memory>
#include <string>

#include "native/src/tunnels/tunnel_owner.h"

namespace torvane::native {

class SftpSession {
 public:
  // Throws NativeErrorException. `authorizationProblem`, when not empty, says why the user key
  // could not be authorised on the VM; it is added to an authentication failure.
  static std::unique_ptr<SftpSession> open(const TunnelOwner& tunnel, const std::string& user,
                                           const std::string& authorizationProblem);
  ~SftpSession();
  SftpSession(const SftpSession&) = delete;
  SftpSession& operator=(const SftpSession&) = delete;

  sftp_session sftp() const { return sftp_; }
  bool connected() const;
  // "what: the server's or the library's reason".
  std::string failure(const std::string& what) const;

 private:
  SftpSession() = default;
  void connect(const TunnelOwner& tunnel, const std::string& user);
  void checkHostKey(const TunnelOwner& tunnel);
  void authenticate(const std::string& user, const std::string& instanceName,
                    const std::string& authorizationProblem);

  ssh_session ssh_ = nullptr;
  sftp_session sftp_ = nullptr;
};

}  // namespace torvane::native
