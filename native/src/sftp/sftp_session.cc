/*
 * Builds an SSH connection with its SFTP channel over a loopback socket to a tunnel, owns the
 * libssh objects, and turns their failures into readable texts. open() runs configure(), the
 * connection, checkHostKey(), authenticate() and sftp_init() in that order, all inside one
 * waitForServer() scope with the caller's cancel flag set, and clears the flag before handing the
 * session out. Two descriptors refer to the socket: the one given to libssh, and a duplicate kept
 * by the WatchedSocket, so the watchdog's descriptor does not depend on what libssh does with its
 * own. Any throw inside open() leaves the partly built session to the destructor.
 */
#include "native/src/sftp/sftp_session.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "native/src/core/native_errors.h"
#include "native/src/host_keys/host_key_pins.h"
#include "native/src/host_keys/host_key_probe.h"
#include "native/src/ssh_keys/user_home.h"
#include "native/src/ssh_keys/user_key.h"

namespace torvane::native::sftp {
namespace {

// Bounds the connection and every blocking wait for the server.
constexpr long kTimeoutSeconds = 30;

// Texts for libssh's SFTP status codes. SSH_FX_OK and unknown codes give an empty string, which
// makes failure() fall back to libssh's own error.
std::string sftpStatusText(int code) {
  switch (code) {
    case SSH_FX_EOF:
      return "end of file";
    case SSH_FX_NO_SUCH_FILE:
      return "No such file or directory";
    case SSH_FX_PERMISSION_DENIED:
      return "Permission denied";
    case SSH_FX_FAILURE:
      return "the server reported a failure";
    case SSH_FX_BAD_MESSAGE:
      return "bad message";
    case SSH_FX_NO_CONNECTION:
      return "no connection";
    case SSH_FX_CONNECTION_LOST:
      return "connection lost";
    case SSH_FX_OP_UNSUPPORTED:
      return "operation not supported by the server";
    case SSH_FX_INVALID_HANDLE:
      return "invalid handle";
    case SSH_FX_NO_SUCH_PATH:
      return "No such file or directory";
    case SSH_FX_FILE_ALREADY_EXISTS:
      return "File already exists";
    case SSH_FX_WRITE_PROTECT:
      return "write-protected";
    case SSH_FX_NO_MEDIA:
      return "no media";
    default:
      return "";
  }
}

// A connected TCP socket to the tunnel's local port, close-on-exec and without Nagle's delay (an
// SFTP request would otherwise wait for the acknowledgement of the one before). Returns -1 with
// errno set when it fails.
int connectToTunnel(const tunnels::TunnelOwner& tunnel) {
  addrinfo hints{};
  // Numeric host and port only, so no name lookup takes place.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(tunnel.loopbackAddress.c_str(), std::to_string(tunnel.localPort).c_str(),
                    &hints, &found) != 0 ||
      !found) {
    // getaddrinfo reports through its return value, not through errno, so errno is set here for
    // the caller's strerror.
    errno = EINVAL;
    return -1;
  }
  // Only the first address found is tried.
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool connected = fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) == 0;
  // errno is saved before freeaddrinfo and close can change it.
  const int error = errno;
  ::freeaddrinfo(found);
  if (!connected) {
    if (fd >= 0) ::close(fd);
    errno = error;
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Whether both descriptors are open on one and the same file (here: socket).
bool sameOpenFile(int a, int b) {
  // Descriptors duplicated from one another refer to one file, so their device and inode match; a
  // reused number that now names another file would not match.
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

std::unique_ptr<SftpSession> SftpSession::open(const tunnels::TunnelOwner& tunnel,
                                               const std::string& user,
                                               const std::string& authorizationProblem,
                                               const std::atomic<bool>* cancelled) {
  // Held in a unique_ptr from the start, so a throw in any step below runs the destructor on
  // whatever was built.
  std::unique_ptr<SftpSession> session(new SftpSession());
  session->configure(tunnel, user);
  session->setCancellation(cancelled);
  // The scope lives until the return, bounding the connection, the key exchange, authentication
  // and the SFTP start.
  const auto waiting = session->waitForServer();
  if (ssh_connect(session->ssh_) != SSH_OK) {
    throw core::NativeErrorException(
        session->failure("Could not connect to " + tunnel.instanceName +
                         " through the tunnel on local port " + std::to_string(tunnel.localPort)));
  }
  // Authentication begins only after checkHostKey() returns, so the user's keys are offered only
  // to a server that has passed the pin check.
  session->checkHostKey(tunnel);
  session->authenticate(user, tunnel.instanceName, authorizationProblem);
  session->sftp_ = sftp_new(session->ssh_);
  if (!session->sftp_ || sftp_init(session->sftp_) != SSH_OK) {
    throw core::NativeErrorException(
        session->failure("Could not start SFTP on " + tunnel.instanceName));
  }
  // Cleared before returning, so the flag given to open() no longer ends waits once the session is
  // handed out.
  session->setCancellation(nullptr);
  return session;
}

SftpSession::~SftpSession() {
  // The SFTP session is freed before the SSH session whose channel it uses.
  if (sftp_) sftp_free(sftp_);
  if (ssh_) {
    if (ssh_is_connected(ssh_)) ssh_disconnect(ssh_);
    ssh_free(ssh_);
  }
  // Unless libssh closed it on the way (then the number may name another file by now), the given
  // descriptor is still the watched socket's twin.
  if (givenFd_ >= 0 && socket_ && sameOpenFile(givenFd_, socket_->fd())) ::close(givenFd_);
}

bool SftpSession::connected() const {
  return ssh_ && ssh_is_connected(ssh_);
}

std::string SftpSession::failure(const std::string& what) const {
  // A cut made by the watchdog is reported ahead of the server's and the library's reasons.
  if (const std::string cut = breakReason(); !cut.empty()) return what + ": " + cut;
  std::string reason;
  if (sftp_) reason = sftpStatusText(sftp_get_error(sftp_));
  // libssh's error text is used when no SFTP status applies, and also when the connection is gone,
  // where it replaces the status text.
  if (reason.empty() || !connected()) {
    const char* sshError = ssh_ ? ssh_get_error(ssh_) : nullptr;
    if (sshError && *sshError) reason = sshError;
  }
  return reason.empty() ? what : what + ": " + reason;
}

void SftpSession::configure(const tunnels::TunnelOwner& tunnel, const std::string& user) {
  ssh_ = ssh_new();
  if (!ssh_) throw core::NativeErrorException("Could not create an SSH session");
  const std::string sshDir = (ssh_keys::userHome() / ".ssh").string();
  // The keys pinned for this VM set the host key types that libssh is told to accept.
  const std::string hostKeys = host_keys::hostKeyPreference(host_keys::pinnedHostKeys(
      host_keys::hostKeyAlias(tunnel.projectId, tunnel.zone, tunnel.instanceName)));
  const int fd = connectToTunnel(tunnel);
  if (fd < 0) {
    throw core::NativeErrorException(
        "Could not connect to " + tunnel.instanceName + " through the tunnel on local port " +
        std::to_string(tunnel.localPort) + ": " + std::strerror(errno));
  }
  // The watchdog keeps a descriptor of its own, which stays valid whatever libssh does with its.
  const int watched = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  // On failure, fd is closed here because nothing owns it yet.
  if (watched < 0) {
    const int error = errno;
    ::close(fd);
    throw core::NativeErrorException(std::string("Could not watch the SSH connection: ") +
                                     std::strerror(error));
  }
  socket_ = std::make_unique<WatchedSocket>(watched);
  // libssh takes the descriptor as a socket_t, passed by pointer.
  socket_t sshFd = fd;
  const long timeout = kTimeoutSeconds;
  const int no = 0;
  const int yes = 1;
  // Only what is set here counts: no ssh configuration files, no known-hosts files (the pins
  // are checked below), the keys of this user's home (which libssh would take from the password
  // database instead of $HOME).
  const bool configured =
      ssh_options_set(ssh_, SSH_OPTIONS_PROCESS_CONFIG, &no) == SSH_OK &&
      ssh_options_set(ssh_, SSH_OPTIONS_HOST, tunnel.loopbackAddress.c_str()) == SSH_OK &&
      ssh_options_set(ssh_, SSH_OPTIONS_NODELAY, &yes) == SSH_OK &&
      ssh_options_set(ssh_, SSH_OPTIONS_USER, user.c_str()) == SSH_OK &&
      ssh_options_set(ssh_, SSH_OPTIONS_SSH_DIR, sshDir.c_str()) == SSH_OK &&
      ssh_options_set(ssh_, SSH_OPTIONS_KNOWNHOSTS, "/dev/null") == SSH_OK &&
      ssh_options_set(ssh_, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null") == SSH_OK &&
      ssh_options_set(ssh_, SSH_OPTIONS_HOSTKEYS, hostKeys.c_str()) == SSH_OK &&
      ssh_options_set(ssh_, SSH_OPTIONS_TIMEOUT, &timeout) == SSH_OK;
  // SSH_OPTIONS_FD is set last. If any option fails, fd is closed here, while watched already
  // belongs to socket_.
  if (!configured || ssh_options_set(ssh_, SSH_OPTIONS_FD, &sshFd) != SSH_OK) {
    ::close(fd);
    throw core::NativeErrorException(failure("Could not configure the SSH session"));
  }
  // Recorded only once libssh holds the descriptor, so the destructor never closes one that was
  // already closed above.
  givenFd_ = fd;
}

void SftpSession::checkHostKey(const tunnels::TunnelOwner& tunnel) {
  host_keys::verifyHostKey(
      host_keys::hostKeyAlias(tunnel.projectId, tunnel.zone, tunnel.instanceName),
      host_keys::serverHostKey(ssh_));
}

void SftpSession::authenticate(const std::string& user, const std::string& instanceName,
                               const std::string& authorizationProblem) {
  // The agent is tried only when SSH_AUTH_SOCK is set and not empty.
  const char* agent = std::getenv("SSH_AUTH_SOCK");
  if (agent && *agent && ssh_userauth_agent(ssh_, nullptr) == SSH_AUTH_SUCCESS) return;
  const auto keyFile = ssh_keys::userKeyFile();
  if (std::filesystem::exists(keyFile)) {
    ssh_key key = nullptr;
    // No passphrase is given, so an encrypted key fails to import and the next method is tried.
    if (ssh_pki_import_privkey_file(keyFile.c_str(), nullptr, nullptr, nullptr, &key) == SSH_OK) {
      const int result = ssh_userauth_publickey(ssh_, nullptr, key);
      ssh_key_free(key);
      if (result == SSH_AUTH_SUCCESS) return;
    }
  }
  // The default identities of the .ssh directory set in configure(), tried only while the
  // connection still stands.
  if (ssh_is_connected(ssh_) &&
      ssh_userauth_publickey_auto(ssh_, nullptr, nullptr) == SSH_AUTH_SUCCESS) {
    return;
  }
  // The connection ended on the way: that is the reason, not the keys.
  if (!ssh_is_connected(ssh_) || !breakReason().empty()) {
    throw core::NativeErrorException(
        failure("Authentication as " + user + " on " + instanceName + " could not finish"));
  }
  // Names every source of keys that was tried, and adds the cause when authorising the key on the
  // VM had failed.
  std::string text = "Authentication as " + user + " on " + instanceName +
                     " failed: the server accepted none of the keys offered (the SSH agent, " +
                     keyFile.string() + ", the default keys)";
  if (!authorizationProblem.empty()) {
    text += ". The key could not be authorised on the VM: " + authorizationProblem;
  }
  throw core::NativeErrorException(text);
}

}  // namespace torvane::native::sftp
