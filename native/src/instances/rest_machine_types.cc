#include "native/src/instances/rest_machine_types.h"

#include <future>
#include <set>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::instances {
namespace {

// A zone offers hundreds of types; the filter keeps the answer to the ones asked for.
constexpr int kMaxPages = 20;
// Zones listed side by side: a project's instances are in a handful.
constexpr size_t kZonesAtOnce = 8;

// The Compute API's filter for names equal to one of `types`, which are validated names: the
// value is an RE2 expression that must match the whole name.
std::string namedOneOf(const std::set<std::string>& types) {
  std::string alternatives;
  for (const auto& type : types) {
    if (!alternatives.empty()) alternatives += '|';
    alternatives += type;
  }
  return "name eq '(" + alternatives + ")'";
}

// One `machineTypes.list` of the zone for all its types; a zone the API does not know has none.
std::map<MachineTypeKey, MachineTypeSpec> listZone(const rest::ComputeClient& client,
                                                   const std::string& projectId,
                                                   const std::string& zone,
                                                   const std::set<std::string>& types) {
  std::map<MachineTypeKey, MachineTypeSpec> specs;
  std::string pageToken;
  for (int page = 0; page < kMaxPages; ++page) {
    rest::QueryParameters query{{"filter", namedOneOf(types)}};
    if (!pageToken.empty()) query.emplace_back("pageToken", pageToken);
    nlohmann::json answer;
    try {
      answer = client.get("projects/" + projectId + "/zones/" + zone + "/machineTypes", query);
    } catch (const core::NativeErrorException& e) {
      if (std::string(e.what()).starts_with("404")) return specs;
      throw;
    }
    for (const auto& type : gcloud::arrayAt(answer, "items")) {
      const std::string name = gcloud::textOr(type, "name");
      const auto cpus = gcloud::optionalUnsigned32(type, "guestCpus");
      const auto memory = gcloud::optionalUnsigned32(type, "memoryMb");
      if (types.contains(name) && cpus && memory) specs[{zone, name}] = {*cpus, *memory};
    }
    pageToken = gcloud::textOr(answer, "nextPageToken");
    if (pageToken.empty()) break;
  }
  return specs;
}

}  // namespace

MachineTypeFetcher machineTypesWithApi(const rest::ComputeClient& client) {
  return [&client](const std::string& projectId, const std::vector<MachineTypeKey>& keys) {
    // The names come from the cloud's own answer, but they become part of a URL and a filter.
    std::map<std::string, std::set<std::string>> typesByZone;
    for (const auto& [zone, type] : keys) {
      gcloud::requireZone(zone);
      gcloud::requireResourceName("machine type", type);
      typesByZone[zone].insert(type);
    }
    std::map<MachineTypeKey, MachineTypeSpec> specs;
    auto next = typesByZone.begin();
    while (next != typesByZone.end()) {
      std::vector<std::future<std::map<MachineTypeKey, MachineTypeSpec>>> lists;
      for (; next != typesByZone.end() && lists.size() < kZonesAtOnce; ++next) {
        lists.push_back(std::async(std::launch::async, listZone, std::cref(client),
                                   std::cref(projectId), std::cref(next->first),
                                   std::cref(next->second)));
      }
      // Every request ends before the first failure leaves, so none outlives the client.
      for (auto& list : lists) list.wait();
      for (auto& list : lists) specs.merge(list.get());
    }
    return specs;
  };
}

}  // namespace torvane::native::instances
