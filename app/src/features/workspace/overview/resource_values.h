// The values of the overview's resource chips, written the same in every locale: digits, a "."
// before one decimal, halves rounded away from zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace torvane::app::features::workspace {

// numerator / denominator with exactly one decimal, e.g. (3840, 1024) -> "3.8".
std::string withOneDecimal(std::uint64_t numerator, std::uint64_t denominator);

// count + " vCPUs" (Spanish " vCPU"), or "N/A".
std::string cpuValue(std::optional<std::uint32_t> cpuCount);
// Megabytes / 1024 with one decimal + " GB", or "N/A".
std::string memoryValue(std::optional<std::uint32_t> memoryMb);
// size + " GB", or "N/A".
std::string diskValue(std::optional<std::uint32_t> diskGb);

}  // namespace torvane::app::features::workspace
