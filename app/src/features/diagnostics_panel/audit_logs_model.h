// What the audit logs page holds besides its widgets: the entries of the chosen period, whether
// only this VM's are asked for, and the fetch in flight.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/src/bridge/api/diagnostics.h"
#include "app/src/features/common/newest_fetch.h"
#include "platform/async/future.h"

namespace torvane::app::features::diagnostics_panel {

// The periods offered, in hours back from now.
inline constexpr std::array<std::uint32_t, 5> kAuditPeriodHours{1, 6, 24, 72, 168};
inline constexpr std::uint32_t kDefaultAuditPeriodHours = 24;

class AuditLogsModel {
 public:
  // Fetches the project's entries of the last `hours`, only the named instance's when one is
  // given.
  using Fetch = std::function<async::Future<wire::List<AuditLogEntry>>(
      std::optional<std::string> instanceName, std::uint32_t hours)>;
  using Fetched = common::NewestFetch<wire::List<AuditLogEntry>>::State;

  // Fetches at once: the last 24 hours of this instance only.
  AuditLogsModel(Fetch fetch, std::string instanceName,
                 std::function<void(bool newEntries)> changed);

  const Fetched& fetched() const { return fetch_.state(); }
  std::uint32_t hours() const { return hours_; }
  bool thisInstanceOnly() const { return thisInstanceOnly_; }

  void refresh();
  // Each sets its value and fetches.
  void chooseHours(std::uint32_t hours);
  void setThisInstanceOnly(bool only);

 private:
  Fetch request_;
  std::string instanceName_;
  std::uint32_t hours_ = kDefaultAuditPeriodHours;
  bool thisInstanceOnly_ = true;
  common::NewestFetch<wire::List<AuditLogEntry>> fetch_;
};

}  // namespace torvane::app::features::diagnostics_panel
