#include "app/src/features/snapshot_manager_dialog/snapshot_names.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

constexpr std::size_t kPrefixCharacters = 30;

// A cloud name as the start of a name offered in an editable field: at most its first 30 of the
// characters a resource name may hold. The field then holds nothing that is drawn as nothing or
// reorders the text, and what it shows is the name that is sent.
std::string namePrefix(std::string_view cloudName) {
  std::string kept;
  for (const char c : cloudName) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (allowed && kept.size() < kPrefixCharacters) kept += c;
  }
  return kept;
}

std::string dateAndTime(const services::DateTimeFields& t) {
  return std::to_string(t.year) + services::twoDigits(t.month) + services::twoDigits(t.day) + "-" +
         services::twoDigits(t.hour) + services::twoDigits(t.minute) +
         services::twoDigits(t.second);
}

}  // namespace

std::string defaultSnapshotName(std::string_view instanceName,
                                const services::DateTimeFields& localTime) {
  return namePrefix(instanceName) + "-" + dateAndTime(localTime);
}

std::string defaultRestoreDiskName(std::string_view sourceDisk,
                                   const services::DateTimeFields& localTime) {
  return namePrefix(sourceDisk) + "-restore-" + dateAndTime(localTime);
}

}  // namespace torvane::app::features::snapshot_manager_dialog
