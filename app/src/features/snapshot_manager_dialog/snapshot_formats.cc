/*
 * Formats a snapshot's creation time, stored size and status for display on its card.
 */
#include "app/src/features/snapshot_manager_dialog/snapshot_formats.h"

#include <glib.h>

#include "app/src/features/common/utf8_text.h"
#include "app/src/services/date_time_fields.h"
#include "platform/ui/colour.h"
#include "platform/ui/tone.h"

namespace torvane::app::features::snapshot_manager_dialog {
namespace {

constexpr std::uint64_t kGibibyte = 1073741824;
constexpr std::uint64_t kMebibyte = 1048576;
constexpr std::size_t kUnparsedCharacters = 19;

// With a decimal point whatever the process's locale: the amount reads the same in every language.
std::string twoDecimals(double value, const char* unit) {
  char number[G_ASCII_DTOSTR_BUF_SIZE];
  // g_ascii_formatd always writes a dot, where printf would follow the locale's decimal separator.
  g_ascii_formatd(number, sizeof number, "%.2f", value);
  return std::string(number) + " " + unit;
}

}  // namespace

std::string formatSnapshotTime(std::string_view timestamp) {
  // No timestamp shows an em dash instead of an empty fact.
  if (timestamp.empty()) return "—";
  const std::optional<services::DateTimeFields> fields = services::parseIsoDateTime(timestamp);
  // A timestamp that cannot be parsed is shown cut to its first kUnparsedCharacters characters
  // rather than hidden.
  if (!fields) return common::firstCharacters(timestamp, kUnparsedCharacters);
  // Seconds and any zone are dropped, and two spaces separate the date from the time.
  return std::to_string(fields->year) + "-" + services::twoDigits(fields->month) + "-" +
         services::twoDigits(fields->day) + "  " + services::twoDigits(fields->hour) + ":" +
         services::twoDigits(fields->minute);
}

std::string formatStoredBytes(std::uint64_t bytes) {
  // Binary units under decimal labels: 1610612736 bytes gives "1.50 GB", 5242880 gives "5.00 MB"
  // and 512 gives "512 B".
  if (bytes >= kGibibyte) return twoDecimals(static_cast<double>(bytes) / kGibibyte, "GB");
  if (bytes >= kMebibyte) return twoDecimals(static_cast<double>(bytes) / kMebibyte, "MB");
  return std::to_string(bytes) + " B";
}

std::string snapshotStatusClass(std::string_view status) {
  if (status == "READY") return ui::styleClassOf(ui::Tone::success);
  if (status == "CREATING") return ui::styleClassOf(ui::Tone::warning);
  if (status == "FAILED") return ui::styleClassOf(ui::Tone::error);
  // Any status other than the three known ones gets a neutral grey.
  return ui::hueClassOf(ui::palette::grey);
}

}  // namespace torvane::app::features::snapshot_manager_dialog
