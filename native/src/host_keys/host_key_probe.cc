/*
 * Reads a VM's SSH host key with libssh over the tunnel's loopback port, stopping after the key
 * exchange without authenticating. hostKeyPreference orders the host key algorithms so that the
 * pinned keys' kinds come first. offeredHostKey sets that list on the session, so a server holding
 * several keys offers the pinned kind. serverHostKey then turns the negotiated key into a
 * PublicKey of type and base64 data. The session is held by a unique_ptr with SessionFree, so
 * every throw after ssh_new still disconnects and frees it.
 */
#include "native/src/host_keys/host_key_probe.h"

#include <algorithm>
#include <memory>

#include "native/src/core/native_errors.h"

namespace torvane::native::host_keys {
namespace {

// Bounds the connection and the key exchange.
constexpr long kTimeoutSeconds = 30;

// Deleter for offeredHostKey's session: it disconnects only a connected session, so a session that
// failed to configure or connect is freed as well.
struct SessionFree {
  void operator()(ssh_session session) const {
    if (ssh_is_connected(session)) ssh_disconnect(session);
    ssh_free(session);
  }
};

// ": " and libssh's last error, ready to append to a message; empty when libssh has no text, so
// the message ends without a stray colon.
std::string reasonOf(ssh_session session) {
  const char* error = ssh_get_error(session);
  return error && *error ? std::string(": ") + error : std::string();
}

}  // namespace

namespace {

// The algorithm names for the pinned keys, in pin order and without duplicates. An "ssh-rsa" pin
// stands for the SHA-2 signature algorithms rather than its own type: pins [ssh-rsa, ssh-ed25519,
// ssh-rsa] give [rsa-sha2-512, rsa-sha2-256, ssh-ed25519].
std::vector<std::string> pinnedAlgorithms(const std::vector<ssh_keys::PublicKey>& pinned) {
  std::vector<std::string> order;
  const auto add = [&](const std::string& name) {
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
  };
  for (const ssh_keys::PublicKey& key : pinned) {
    if (key.type == "ssh-rsa") {
      add("rsa-sha2-512");
      add("rsa-sha2-256");
    } else {
      add(key.type);
    }
  }
  return order;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

}  // namespace

std::string hostKeyPreference(const std::vector<ssh_keys::PublicKey>& pinned) {
  std::vector<std::string> order = pinnedAlgorithms(pinned);
  // The defaults not yet listed follow the pinned kinds, so a VM without pins can still negotiate.
  // An ed25519 pin gives "ssh-ed25519,ecdsa-sha2-nistp521,...,rsa-sha2-256".
  for (const std::string name : {"ssh-ed25519", "ecdsa-sha2-nistp521", "ecdsa-sha2-nistp384",
                                 "ecdsa-sha2-nistp256", "rsa-sha2-512", "rsa-sha2-256"}) {
    if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
  }
  return joined(order);
}

std::string pinnedKeyAlgorithms(const std::vector<ssh_keys::PublicKey>& pinned) {
  return joined(pinnedAlgorithms(pinned));
}

ssh_keys::PublicKey serverHostKey(ssh_session session) {
  ssh_key key = nullptr;
  // A failed call and a null key both end here.
  if (ssh_get_server_publickey(session, &key) != SSH_OK || !key) {
    throw core::NativeErrorException("The server did not show a host key" + reasonOf(session));
  }
  char* blob = nullptr;
  ssh_keys::PublicKey offered;
  // libssh gives null for a type it cannot name, which becomes the empty type rejected below.
  const char* type = ssh_key_type_to_char(ssh_key_type(key));
  offered.type = type ? type : "";
  const bool exported = ssh_pki_export_pubkey_base64(key, &blob) == SSH_OK && blob;
  if (exported) offered.blob = blob;
  // The exported text and the key are released before the check, so the throw below leaks neither.
  ssh_string_free_char(blob);
  ssh_key_free(key);
  if (!exported || offered.type.empty()) {
    throw core::NativeErrorException("The server's host key could not be read");
  }
  return offered;
}

ssh_keys::PublicKey offeredHostKey(const tunnels::TunnelOwner& tunnel,
                                   const std::vector<ssh_keys::PublicKey>& pinned) {
  const std::unique_ptr<ssh_session_struct, SessionFree> session(ssh_new());
  if (!session) throw core::NativeErrorException("Could not create an SSH session");
  const std::string hostKeys = hostKeyPreference(pinned);
  const unsigned int port = tunnel.localPort;
  const long timeout = kTimeoutSeconds;
  // With SSH_OPTIONS_PROCESS_CONFIG off, the user's ssh config cannot change the host, port or
  // algorithms. The two known-hosts options point at /dev/null, so neither the user's file nor the
  // system's is read.
  const int no = 0;
  ssh_session s = session.get();
  const bool configured =
      ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &no) == SSH_OK &&
      ssh_options_set(s, SSH_OPTIONS_HOST, tunnel.loopbackAddress.c_str()) == SSH_OK &&
      ssh_options_set(s, SSH_OPTIONS_PORT, &port) == SSH_OK &&
      ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, "/dev/null") == SSH_OK &&
      ssh_options_set(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null") == SSH_OK &&
      ssh_options_set(s, SSH_OPTIONS_HOSTKEYS, hostKeys.c_str()) == SSH_OK &&
      ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout) == SSH_OK;
  if (!configured) {
    throw core::NativeErrorException("Could not configure the SSH session" + reasonOf(s));
  }
  // ssh_connect runs the key exchange, after which the server's key can be read; no authentication
  // follows.
  if (ssh_connect(s) != SSH_OK) {
    throw core::NativeErrorException("Could not connect to " + tunnel.instanceName +
                                     " through the tunnel on local port " +
                                     std::to_string(tunnel.localPort) + reasonOf(s));
  }
  // On return the deleter disconnects and frees the session.
  return serverHostKey(s);
}

}  // namespace torvane::native::host_keys
