// The cloud the end-to-end test runs against: what the fake gcloud and the Compute REST fake
// answer for two accounts, three projects and their running and stopped instances.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace torvane::e2e {

struct FakeInstance {
  std::string project;
  std::string name;
  std::string status;
};

struct FakeProject {
  std::string id;
  std::string name;
};

// The instances of every project, in the order the CLI lists them.
const std::vector<FakeInstance>& fakeInstances();
// The projects the CLI lists for the active account.
const std::vector<FakeProject>& fakeProjects();

// Rules for the fake gcloud: signed in with two accounts, the projects and their instances.
nlohmann::json gcloudScenario();
// Routes for the REST fake: every power change of an instance is accepted and done at once.
nlohmann::json computeRestScenario();

// "POST /compute/v1/projects/P/zones/Z/instances/NAME/VERB", as the REST fake records it.
std::string powerChangeRequest(const FakeInstance& instance, const std::string& verb);
// "POST /compute/v1/projects/P/zones/Z/operations/OP/wait" for the operation of that change.
std::string operationWaitRequest(const FakeInstance& instance, const std::string& verb);

}  // namespace torvane::e2e
