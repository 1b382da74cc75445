/*
 * Lists the projects from the CLI's JSON answer. Entries without a projectId are skipped, and an
 * empty name becomes none. An answer that is not an array gives an empty list.
 */
#include "native/generated/handlers.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native::ops {

wire::List<GcpProject> listProjects() {
  const auto listed = gcloud::gcloudJson({"projects", "list"});
  std::vector<GcpProject> projects;
  if (listed.is_array()) {
    for (const auto& entry : listed) {
      auto id = gcloud::textOr(entry, "projectId");
      if (id.empty()) continue;
      auto name = gcloud::optionalText(entry, "name");
      if (name && name->empty()) name.reset();
      projects.push_back(GcpProject{std::move(id), std::move(name)});
    }
  }
  return wire::makeList(std::move(projects));
}

}  // namespace torvane::native::ops
