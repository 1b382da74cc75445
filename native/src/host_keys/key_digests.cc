/*
 * Computes with OpenSSL the two digests OpenSSH uses for known-hosts entries: a key's SHA256
 * fingerprint and the HMAC-SHA1 test of a hashed host name. Both decode through base64Decoded,
 * which gives nullopt for malformed text, so callers get an empty fingerprint or a non-match
 * rather than an exception.
 */
#include "native/src/host_keys/key_digests.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace torvane::native::host_keys {
namespace {

using Bytes = std::vector<unsigned char>;

std::optional<Bytes> base64Decoded(std::string_view text) {
  // EVP_DecodeBlock takes only whole four-character groups, and the buffer holds three bytes for
  // each: 44 characters give 33 bytes.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  Bytes out(text.size() / 4 * 3);
  const int length =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding as data.
  const auto padding = static_cast<size_t>(std::count(text.end() - 2, text.end(), '='));
  out.resize(static_cast<size_t>(length) - padding);
  return out;
}

std::string base64Encoded(const unsigned char* data, size_t size, bool padded) {
  // Four characters for each three bytes rounded up, plus one for the NUL that EVP_EncodeBlock
  // writes; the resize drops the NUL. A 32-byte SHA-256 digest needs 44 + 1.
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(length));
  // The trailing '=' go as ssh prints fingerprints, so 44 characters become 43.
  if (!padded) out.erase(out.find_last_not_of('=') + 1);
  return out;
}

}  // namespace

std::string sha256Fingerprint(const ssh_keys::PublicKey& key) {
  const auto data = base64Decoded(key.blob);
  // The empty string is the answer for data that is not base64.
  if (!data) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data->data(), data->size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  return "SHA256:" + base64Encoded(digest, size, false);
}

std::string keyKindName(const std::string& type) {
  if (type == "ssh-ed25519") return "ED25519";
  // rfind(prefix, 0) == 0 is a prefix test. The RSA line covers both the key type and the SHA-2
  // signature names.
  if (type.rfind("ecdsa-sha2-", 0) == 0) return "ECDSA";
  if (type == "ssh-rsa" || type.rfind("rsa-sha2-", 0) == 0) return "RSA";
  if (type == "ssh-dss") return "DSA";
  if (type.rfind("sk-ssh-ed25519", 0) == 0) return "ED25519-SK";
  if (type.rfind("sk-ecdsa-", 0) == 0) return "ECDSA-SK";
  // Any other type is shown as its own name in upper case.
  std::string upper = type;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

bool hashedNameMatches(std::string_view field, std::string_view host) {
  constexpr std::string_view kMagic = "|1|";
  if (field.substr(0, kMagic.size()) != kMagic) return false;
  const std::string_view rest = field.substr(kMagic.size());
  const size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return false;
  const auto salt = base64Decoded(rest.substr(0, bar));
  const auto hash = base64Decoded(rest.substr(bar + 1));
  if (!salt || !hash) return false;
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // The HMAC is keyed with the decoded salt over the plain host name. It matches only when it has
  // the same length and the same bytes as the decoded hash.
  if (!HMAC(EVP_sha1(), salt->data(), static_cast<int>(salt->size()),
            reinterpret_cast<const unsigned char*>(host.data()), host.size(), mac, &size)) {
    return false;
  }
  return size == hash->size() && std::equal(mac, mac + size, hash->begin());
}

}  // namespace torvane::native::host_keys
