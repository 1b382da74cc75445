// The numbers of the native operations these tests program on the fake core.
#pragma once

#include <cstdint>

namespace torvane::testing::op {

// Each value is the operation number the fake core keys queued replies on; each ClientLib
// operation is numbered one above the action it pairs with, as with 85 and 86.
inline constexpr int32_t kCheckConnectionHealth = 3;
inline constexpr int32_t kCleanupDeadConnections = 8;
inline constexpr int32_t kLaunchRdp = 49;
inline constexpr int32_t kLaunchVnc = 52;
inline constexpr int32_t kMeasureConnectionLatency = 60;
inline constexpr int32_t kResetInstance = 65;
inline constexpr int32_t kResetInstanceClientLib = 66;
inline constexpr int32_t kResumeInstance = 68;
inline constexpr int32_t kResumeInstanceClientLib = 69;
inline constexpr int32_t kStartConnection = 84;
inline constexpr int32_t kStartInstance = 85;
inline constexpr int32_t kStartInstanceClientLib = 86;
inline constexpr int32_t kStopConnection = 87;
inline constexpr int32_t kStopInstance = 88;
inline constexpr int32_t kStopInstanceClientLib = 89;
inline constexpr int32_t kSuspendInstance = 90;
inline constexpr int32_t kSuspendInstanceClientLib = 91;

}  // namespace torvane::testing::op
