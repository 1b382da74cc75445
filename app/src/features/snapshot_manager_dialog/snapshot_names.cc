#include "app/src/features/snapshot_manager_dialog/snapshot_names.h"

#include "app/src/features/common/utf8_text.h"

namespace torvane::app {
namespace {

constexpr std::size_t kPrefixCharacters = 30;

std::string dateAndTime(const DateTimeFields& t) {
  return std::to_string(t.year) + twoDigits(t.month) + twoDigits(t.day) + "-" + twoDigits(t.hour) +
         twoDigits(t.minute) + twoDigits(t.second);
}

}  // namespace

std::string defaultSnapshotName(std::string_view instanceName, const DateTimeFields& localTime) {
  return firstCharacters(instanceName, kPrefixCharacters) + "-" + dateAndTime(localTime);
}

std::string defaultRestoreDiskName(std::string_view sourceDisk, const DateTimeFields& localTime) {
  return firstCharacters(sourceDisk, kPrefixCharacters) + "-restore-" + dateAndTime(localTime);
}

}  // namespace torvane::app
