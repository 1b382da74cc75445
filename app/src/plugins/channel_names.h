// The channels the application's services reach the plug-ins through.
#pragma once

namespace torvane::app::plugins {

inline constexpr char kFileDialogChannel[] = "torvane/file_dialog";
inline constexpr char kDesktopNotificationsChannel[] = "torvane/desktop_notifications";
// The plug-in calls back on this one when a notification is clicked.
inline constexpr char kNotificationTapsChannel[] = "torvane/desktop_notifications/taps";
inline constexpr char kStandardDirectoriesChannel[] = "torvane/standard_directories";
inline constexpr char kPreferenceStoreChannel[] = "torvane/preference_store";
// Served by the native secure storage plug-in.
inline constexpr char kSecureStorageChannel[] = "torvane/secure_storage";

// Error codes of the application's plug-ins.
inline constexpr char kInvalidArgumentsError[] = "invalid_arguments";
inline constexpr char kWriteFailedError[] = "write_failed";
inline constexpr char kUnavailableError[] = "unavailable";

}  // namespace torvane::app::plugins
