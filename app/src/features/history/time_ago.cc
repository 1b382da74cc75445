#include "app/src/features/history/time_ago.h"

#include "app/src/services/date_time_fields.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::history {
namespace {

std::string localDate(std::chrono::system_clock::time_point timestamp) {
  const services::DateTimeFields local = services::localDateTime(timestamp);
  return std::to_string(local.day) + "/" + std::to_string(local.month) + "/" +
         std::to_string(local.year);
}

}  // namespace

std::string formatTimeAgo(std::chrono::system_clock::time_point timestamp,
                          std::chrono::system_clock::time_point now) {
  using std::chrono::duration_cast;
  const auto difference = now - timestamp;
  const auto minutes = duration_cast<std::chrono::minutes>(difference).count();
  if (minutes < 1) return ui::tr("Just now");
  if (minutes < 60) {
    const std::string count = std::to_string(minutes);
    // TRANSLATORS: %1 is a number of minutes; keep it short, it stands beside a time.
    return ui::compose(ui::tr("%1m ago"), {count});
  }
  const auto hours = duration_cast<std::chrono::hours>(difference).count();
  if (hours < 24) {
    const std::string count = std::to_string(hours);
    // TRANSLATORS: %1 is a number of hours; keep it short, it stands beside a time.
    return ui::compose(ui::tr("%1h ago"), {count});
  }
  const auto days = hours / 24;
  if (days < 7) {
    const std::string count = std::to_string(days);
    // TRANSLATORS: %1 is a number of days; keep it short, it stands beside a time.
    return ui::compose(ui::tr("%1d ago"), {count});
  }
  return localDate(timestamp);
}

}  // namespace torvane::app::features::history
