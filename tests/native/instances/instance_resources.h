// Instance resources in the shape both the CLI (--format=json) and the REST API give them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace torvane::native::instance_fixtures {

inline const char* kApi = "https://www.googleapis.com/compute/v1/";

inline nlohmann::json instanceResource(const std::string& name, const std::string& zone,
                                       const std::string& machineType,
                                       const std::string& status = "RUNNING") {
  const std::string zoneUrl = std::string(kApi) + "projects/my-project/zones/" + zone;
  return {{"kind", "compute#instance"},
          {"id", "1234567890"},
          {"name", name},
          {"status", status},
          {"zone", zoneUrl},
          {"machineType", zoneUrl + "/machineTypes/" + machineType},
          {"disks",
           {{{"boot", true},
             {"autoDelete", true},
             {"deviceName", "persistent-disk-0"},
             {"diskSizeGb", "20"},
             {"mode", "READ_WRITE"},
             {"type", "PERSISTENT"},
             {"source", zoneUrl + "/disks/" + name},
             {"licenses",
              {std::string(kApi) + "projects/debian-cloud/global/licenses/debian-12-bookworm"}},
             {"guestOsFeatures", {{{"type", "UEFI_COMPATIBLE"}}, {{"type", "GVNIC"}}}}}}},
          {"networkInterfaces",
           {{{"name", "nic0"},
             {"network", std::string(kApi) + "projects/my-project/global/networks/default"},
             {"subnetwork",
              std::string(kApi) + "projects/my-project/regions/europe-west1/subnetworks/default"},
             {"networkIP", "10.132.0.2"}}}},
          {"labels", {{"team", "core"}, {"env", "dev"}}},
          {"metadata", {{"kind", "compute#metadata"}, {"items", nlohmann::json::array()}}}};
}

}  // namespace torvane::native::instance_fixtures
