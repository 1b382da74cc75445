// A project in which every doctor check passes, and the pieces to spoil it with.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace torvane::native::doctor_fixtures {

// The network address every fake VM and rule share; its last part, default, is the network the
// firewall fix names.
inline const std::string kNetwork =
    "https://www.googleapis.com/compute/v1/projects/my-project/global/networks/default";

// One interface, the tag ssh and a boot disk; only the status varies, so a test can stop or
// suspend the VM.
inline nlohmann::json vm(const std::string& status) {
  return {{"name", "vm-1"},
          {"status", status},
          {"networkInterfaces", {{{"network", kNetwork}}}},
          {"tags", {{"items", {"ssh"}}}},
          {"disks", {{{"boot", true}}}}};
}

inline nlohmann::json iapRule() {
  return {{"name", "allow-iap"},
          {"direction", "INGRESS"},
          {"network", kNetwork},
          {"sourceRanges", {"35.235.240.0/20"}},
          {"allowed", {{{"IPProtocol", "tcp"}, {"ports", {"22"}}}}}};
}

// A rule that matches a call by its leading words and prints the given JSON or text.
inline nlohmann::json answer(std::vector<std::string> match, nlohmann::json stdout_) {
  return {{"match", match}, {"stdout", stdout_}};
}

// A rule that makes the matching call exit 1 with the given stderr.
inline nlohmann::json failing(std::vector<std::string> match, const std::string& stderr_) {
  return {{"match", match}, {"exit", 1}, {"stderr", stderr_}};
}

// The rules, in an order where a spoiling rule put first wins.
inline nlohmann::json healthyRules() {
  // Each read the doctor makes has one rule here; run_doctor_test picks entries by position, so
  // the order of these six matters there.
  return {answer({"auth", "list"}, {{{"account", "me@example.com"}, {"status", "ACTIVE"}}}),
          answer({"auth", "print-access-token"}, "ya29.token\n"),
          answer({"projects", "describe", "my-project"},
                 {{"projectId", "my-project"}, {"lifecycleState", "ACTIVE"}}),
          answer({"services", "list"}, {{{"config", {{"name", "iap.googleapis.com"}}}}}),
          answer({"compute", "instances", "describe", "vm-1"}, vm("RUNNING")),
          answer({"compute", "firewall-rules", "list"}, {iapRule()})};
}

// The given rules go first and the healthy ones after, so a given rule matching the same call
// wins.
inline nlohmann::json scenarioWith(nlohmann::json firstRules) {
  for (const auto& rule : healthyRules()) firstRules.push_back(rule);
  return {{"rules", firstRules}};
}

}  // namespace torvane::native::doctor_fixtures
