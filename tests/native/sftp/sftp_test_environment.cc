/*
 * Builds the fake world an SFTP test runs in: the constructor installs the sshd's user key in an
 * isolated home, builds a metadata key entry from its public key, and points the CLI's Compute
 * endpoint at the REST fake. answerCli rewrites the CLI scenario from relayPort_ and
 * osLoginAccount_. describeInstances rewrites the REST fake's routes from instances_, keyEntry_
 * and osLoginAccount_. Each setter re-runs whichever of the two reads the state it changes, so
 * both scenarios track the latest calls. openTunnel records an instance before describing it and
 * starting its connection, and the destructor stops each recorded one.
 */
#include "tests/native/sftp/sftp_test_environment.h"

#include <fstream>
#include <random>
#include <sstream>

#include "native/generated/handlers.h"

namespace torvane::native::testing {

using nlohmann::json;
namespace fs = std::filesystem;

SftpTestEnvironment::SftpTestEnvironment(const fixtures::SshdServer& sshd) : sshd_(sshd) {
  sshd_.installUserKeyAsGoogleComputeEngine(env_.home());
  // The public key is read as whitespace-separated tokens: only the type and blob are kept, and
  // any trailing comment is dropped. For user `tester` and `ssh-ed25519 AAAA x@y`, the entry is
  // `tester:ssh-ed25519 AAAA tester`.
  std::istringstream key(readFile(sshd_.userPublicKey()));
  std::string type, blob;
  key >> type >> blob;
  keyEntry_ = user() + ":" + type + " " + blob + " " + user();
  // Sends the CLI's Compute API calls to the REST fake instead of the real service.
  env_.setVariable("CLOUDSDK_API_ENDPOINT_OVERRIDES_COMPUTE", rest_.baseUrl());
  // Writes the first CLI scenario, so tunnels relay to the given sshd until relayTo or relayToPort
  // is called again.
  relayTo(sshd_);
}

SftpTestEnvironment::~SftpTestEnvironment() {
  // Uses the same port 22 as openTunnel; an instance opened twice is listed twice and stopped
  // twice.
  for (const auto& instance : instances_) ops::stopConnection(kProject, kZone, instance, 22);
}

void SftpTestEnvironment::relayTo(const fixtures::SshdServer& sshd) {
  relayToPort(sshd.port());
}

void SftpTestEnvironment::relayToPort(uint16_t port) {
  relayPort_ = port;
  // The scenario is rewritten at once, so only tunnels started after this call use the new port.
  answerCli();
}

void SftpTestEnvironment::useOsLogin(const std::string& account) {
  osLoginAccount_ = account;
  // Both scenarios depend on the account: the CLI must answer account and OS Login queries, and
  // the instance metadata must gain enable-oslogin.
  answerCli();
  describeInstances();
}

void SftpTestEnvironment::answerCli() const {
  json rules{
      {{"match", {"compute", "start-iap-tunnel"}}, {"tunnel", {{"target_port", relayPort_}}}},
      {{"match", {"auth", "print-access-token"}}, {"stdout", "ya29.sftp-test\n"}}};
  if (osLoginAccount_) {
    // The profile's primary POSIX account is the sshd's own user, so a login name taken from it
    // matches the key installed there.
    const json profile{{"posixAccounts", {{{"username", user()}, {"primary", true}}}}};
    rules.push_back({{"match", {"config", "get-value", "account"}},
                     {"stdout", json(*osLoginAccount_).dump() + "\n"}});
    rules.push_back({{"match", {"compute", "os-login", "describe-profile"}}, {"stdout", profile}});
    rules.push_back({{"match", {"compute", "os-login", "ssh-keys", "add"}},
                     {"stdout", {{"loginProfile", profile}}}});
  }
  env_.writeScenario({{"rules", rules}});
}

uint16_t SftpTestEnvironment::openTunnel(const std::string& instance) {
  // Recording and describing the instance before starting means its metadata route exists once the
  // connection starts; the result is the local port tests connect to.
  instances_.push_back(instance);
  describeInstances();
  return ops::startConnection(kProject, kZone, instance, 22);
}

void SftpTestEnvironment::describeInstances() const {
  const auto path = [](const std::string& relative) {
    return fixtures::ComputeRestFake::apiPath("projects/" + kProject + relative);
  };
  // The project route comes first, with empty common metadata, so the key is authorised only
  // through each instance's own metadata.
  json routes =
      json::array({{{"path", path("")},
                    {"body", {{"name", kProject}, {"commonInstanceMetadata", json::object()}}}}});
  json items{{{"key", "ssh-keys"}, {"value", keyEntry_}}};
  if (osLoginAccount_) items.push_back({{"key", "enable-oslogin"}, {"value", "true"}});
  for (const auto& instance : instances_) {
    routes.push_back({{"path", path("/zones/" + kZone + "/instances/" + instance)},
                      {"body", {{"name", instance}, {"metadata", {{"items", items}}}}}});
  }
  // Replaces the fake's whole route table, which is why every recorded instance is listed again on
  // each call.
  rest_.writeScenario({{"routes", routes}});
}

std::string randomBytes(size_t size) {
  // Seeded with the size, so the same size always yields the same bytes and a failing run repeats
  // exactly.
  std::mt19937 generator(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

std::vector<std::string> partFilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Any name containing `.torvane-` counts, hidden or not.
    if (name.find(".torvane-") != std::string::npos) names.push_back(name);
  }
  return names;
}

}  // namespace torvane::native::testing
