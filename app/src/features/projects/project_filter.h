// The project management dialog's search.
#pragma once

#include <string>

#include "torvane/schema/records_gcloud.h"

namespace torvane::app::features::projects {

// True when the lower-cased search text (not trimmed) lies within the lower-cased project id, or
// within the lower-cased name of a project that has one.
bool projectMatchesSearch(const GcpProject& project, const std::string& searchText);

}  // namespace torvane::app::features::projects
