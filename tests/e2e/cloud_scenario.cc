/*
 * Builds the canned answers that end-to-end tests give a scripted CLI and a REST fake, all from
 * two fixed tables of projects and instances. gcloudScenario turns the tables into rules that pair
 * the words of a CLI call with its stdout, with one instance-list rule per project.
 * computeRestScenario gives each instance, for each power verb, a POST route that answers PENDING
 * and a wait route that answers DONE. powerChangeRequest and operationWaitRequest rebuild those
 * same paths through zonePath and operationName, so the request lines a test looks for always
 * agree with the routes.
 */
#include "tests/e2e/cloud_scenario.h"

namespace torvane::e2e {
namespace {

const char* kApi = "https://www.googleapis.com/compute/v1/";
// Every instance lives in one zone.
const char* kZone = "europe-west1-b";

// Every URL hangs off one zone URL, so the zone, machine type and boot disk always agree. For
// web-frontend the zone URL ends in projects/alpha-project/zones/europe-west1-b, and the disk
// source adds /disks/web-frontend.
nlohmann::json instanceResource(const FakeInstance& instance) {
  const std::string zoneUrl =
      std::string(kApi) + "projects/" + instance.project + "/zones/" + kZone;
  return {{"kind", "compute#instance"},
          {"name", instance.name},
          {"status", instance.status},
          {"zone", zoneUrl},
          {"machineType", zoneUrl + "/machineTypes/e2-medium"},
          {"disks",
           {{{"boot", true},
             {"deviceName", "persistent-disk-0"},
             {"diskSizeGb", "20"},
             {"source", zoneUrl + "/disks/" + instance.name}}}},
          {"networkInterfaces", {{{"name", "nic0"}, {"networkIP", "10.132.0.2"}}}},
          {"labels", {{"team", "platform"}}}};
}

// This is the same zone as in instanceResource, but written as a host-less path, the form the REST
// routes and the request lines both use.
std::string zonePath(const FakeInstance& instance) {
  return "/compute/v1/projects/" + instance.project + "/zones/" + kZone;
}

// There is one operation per instance and verb, for example "op-stop-batch-worker". The POST route
// answers with this name, and the wait route's path repeats it.
std::string operationName(const FakeInstance& instance, const std::string& verb) {
  return "op-" + verb + "-" + instance.name;
}

// stdout may be a JSON value or raw text; callers pass both.
nlohmann::json answer(std::vector<std::string> match, nlohmann::json stdout_) {
  return {{"match", std::move(match)}, {"stdout", std::move(stdout_)}};
}

}  // namespace

// The table is built once, on the first call. It holds five instances over three projects, and
// gcloudScenario filters them per project in this order.
const std::vector<FakeInstance>& fakeInstances() {
  static const std::vector<FakeInstance> instances{
      {"alpha-project", "web-frontend", "RUNNING"}, {"alpha-project", "batch-worker", "STOPPED"},
      {"beta-project", "web-backend", "RUNNING"},   {"gamma-project", "batch-nightly", "STOPPED"},
      {"gamma-project", "db-primary", "RUNNING"},
  };
  return instances;
}

const std::vector<FakeProject>& fakeProjects() {
  static const std::vector<FakeProject> projects{
      {"alpha-project", "Alpha"}, {"beta-project", "Beta"}, {"gamma-project", "Gamma"}};
  return projects;
}

nlohmann::json gcloudScenario() {
  nlohmann::json rules = nlohmann::json::array();
  rules.push_back(
      answer({"auth", "list"},
             nlohmann::json::array({{{"account", "ada@example.com"}, {"status", "ACTIVE"}},
                                    {{"account", "grace@example.com"}, {"status", ""}}})));
  rules.push_back(answer({"auth", "print-access-token"}, "ya29.e2e-fake-token\n"));
  // With --format=json a set property prints as a JSON string.
  rules.push_back(answer({"config", "get-value", "account"}, "\"ada@example.com\"\n"));
  nlohmann::json projects = nlohmann::json::array();
  for (const FakeProject& project : fakeProjects()) {
    projects.push_back(
        {{"projectId", project.id}, {"name", project.name}, {"lifecycleState", "ACTIVE"}});
  }
  rules.push_back(answer({"projects", "list"}, projects));
  // Each project gets its own list rule, told apart only by its --project= argument. For example,
  // beta-project lists only web-backend, and gamma-project lists batch-nightly and db-primary.
  for (const FakeProject& project : fakeProjects()) {
    const std::string& id = project.id;
    nlohmann::json listed = nlohmann::json::array();
    for (const FakeInstance& instance : fakeInstances()) {
      if (instance.project == id) listed.push_back(instanceResource(instance));
    }
    nlohmann::json rule = answer({"compute", "instances", "list"}, listed);
    rule["contains"] = {"--project=" + id};
    rules.push_back(rule);
  }
  rules.push_back(answer(
      {"compute", "machine-types", "list"},
      nlohmann::json::array(
          {{{"name", "e2-medium"}, {"zone", kZone}, {"guestCpus", 2}, {"memoryMb", 4096}}})));
  return {{"rules", rules}};
}

nlohmann::json computeRestScenario() {
  nlohmann::json routes = nlohmann::json::array();
  for (const FakeInstance& instance : fakeInstances()) {
    // Five instances times five verbs times two routes gives 50 routes.
    for (const char* verb : {"start", "stop", "suspend", "resume", "reset"}) {
      const std::string operation = operationName(instance, verb);
      routes.push_back({{"method", "POST"},
                        {"path", zonePath(instance) + "/instances/" + instance.name + "/" + verb},
                        {"body", {{"name", operation}, {"status", "PENDING"}}}});
      routes.push_back({{"method", "POST"},
                        {"path", zonePath(instance) + "/operations/" + operation + "/wait"},
                        {"body", {{"name", operation}, {"status", "DONE"}}}});
    }
  }
  return {{"routes", routes}};
}

// The request line matches the start route's method and path.
std::string powerChangeRequest(const FakeInstance& instance, const std::string& verb) {
  return "POST " + zonePath(instance) + "/instances/" + instance.name + "/" + verb;
}

// The request line matches the wait route of the operation that the change returned.
std::string operationWaitRequest(const FakeInstance& instance, const std::string& verb) {
  return "POST " + zonePath(instance) + "/operations/" + operationName(instance, verb) + "/wait";
}

}  // namespace torvane::e2e
