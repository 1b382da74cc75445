#include "native/src/gcloud/cloud_names.h"

#include <regex>

#include "native/src/core/native_errors.h"

namespace torvane::native {
namespace {

void require(bool ok, const std::string& what, const std::string& value, const std::string& rule) {
  if (!ok) throw NativeErrorException("Invalid " + what + " '" + value + "': " + rule);
}

}  // namespace

void requireProjectId(const std::string& projectId) {
  static const std::regex rule("^([a-z][a-z0-9.-]*[a-z0-9]:)?[a-z][a-z0-9-]{4,28}[a-z0-9]$");
  require(std::regex_match(projectId, rule), "project id", projectId,
          "6 to 30 lower-case letters, digits or hyphens, starting with a letter");
}

void requireZone(const std::string& zone) {
  static const std::regex rule("^[a-z]+(-[a-z0-9]+)+$");
  require(zone.size() <= 63 && std::regex_match(zone, rule), "zone", zone,
          "a zone name such as europe-west1-b");
}

void requireResourceName(const std::string& what, const std::string& name) {
  static const std::regex rule("^[a-z]([-a-z0-9]{0,61}[a-z0-9])?$");
  require(std::regex_match(name, rule), what, name,
          "1 to 63 lower-case letters, digits or hyphens, starting with a letter and not ending "
          "with a hyphen");
}

void requireInstance(const std::string& projectId, const std::string& zone,
                     const std::string& instanceName) {
  requireProjectId(projectId);
  requireZone(zone);
  requireResourceName("instance name", instanceName);
}

void requireAccount(const std::string& account) {
  static const std::regex rule("^[^\\s@-][^\\s@]*@[^\\s@]+$");
  require(std::regex_match(account, rule), "account", account, "an e-mail address");
}

}  // namespace torvane::native
