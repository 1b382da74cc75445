/*
 * Holds the audit query's period and instance filter, and restarts a fetch through the
 * newest-fetch holder whenever either changes or a refresh is asked for; the constructor issues
 * the first fetch.
 */
#include "app/src/features/diagnostics_panel/audit_logs_model.h"

#include <utility>

namespace torvane::app::features::diagnostics_panel {

AuditLogsModel::AuditLogsModel(Fetch fetch, std::string instanceName,
                               std::function<void(bool newEntries)> changed)
    : request_(std::move(fetch)),
      instanceName_(std::move(instanceName)),
      fetch_(std::move(changed)) {
  refresh();
}

void AuditLogsModel::refresh() {
  // With the filter off no name is passed, so the whole project's entries come back.
  fetch_.start(request_(
      thisInstanceOnly_ ? std::optional<std::string>(instanceName_) : std::nullopt, hours_));
}

void AuditLogsModel::chooseHours(std::uint32_t hours) {
  hours_ = hours;
  refresh();
}

void AuditLogsModel::setThisInstanceOnly(bool only) {
  thisInstanceOnly_ = only;
  refresh();
}

}  // namespace torvane::app::features::diagnostics_panel
