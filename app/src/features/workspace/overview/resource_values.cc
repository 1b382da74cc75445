#include "app/src/features/workspace/overview/resource_values.h"

#include "platform/ui/texts.h"

namespace torvane::app::features::workspace {

std::string withOneDecimal(std::uint64_t numerator, std::uint64_t denominator) {
  // Tenths, rounded half up, which for these non-negative values is away from zero.
  const std::uint64_t tenths = (numerator * 20 + denominator) / (denominator * 2);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string cpuValue(std::optional<std::uint32_t> cpuCount) {
  if (!cpuCount) return ui::tr("N/A");
  // TRANSLATORS: %1 is a number of virtual processors.
  return ui::compose(ui::tr("%1 vCPUs"), {std::to_string(*cpuCount)});
}

std::string memoryValue(std::optional<std::uint32_t> memoryMb) {
  if (!memoryMb) return ui::tr("N/A");
  return withOneDecimal(*memoryMb, 1024) + " GB";
}

std::string diskValue(std::optional<std::uint32_t> diskGb) {
  if (!diskGb) return ui::tr("N/A");
  return std::to_string(*diskGb) + " GB";
}

}  // namespace torvane::app::features::workspace
