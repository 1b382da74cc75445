// Every key the application keeps in the preference store, so that no two parts use one key for
// different things.
#pragma once

namespace torvane::app::plugins::preference_keys {

inline constexpr char kSelectedProjectIds[] = "selected_project_ids";  // list of texts
inline constexpr char kAccountProjectMap[] = "account_project_map";    // text
inline constexpr char kLastProjectId[] = "last_project_id";            // text; read, never written
inline constexpr char kManualInstances[] = "manual_instances";         // list of texts
inline constexpr char kConnectionHistory[] = "connection_history";     // list of JSON texts
inline constexpr char kFavoriteVms[] = "favorite_vms";                 // list of instance keys
inline constexpr char kNotificationsEnabled[] = "notifications_enabled";   // boolean
inline constexpr char kAutoRefreshEnabled[] = "auto_refresh_enabled";      // boolean
inline constexpr char kAutoRefreshInterval[] = "auto_refresh_interval";    // integer seconds
inline constexpr char kRdpClient[] = "rdp_client";                         // text
inline constexpr char kVncClient[] = "vnc_client";                         // text
inline constexpr char kThemeMode[] = "theme_mode";                         // text
inline constexpr char kAppLocale[] = "app_locale";                         // text
inline constexpr char kDbConnectionProfiles[] = "db_connection_profiles";  // list of texts
inline constexpr char kResourceTreeWidth[] = "resource_tree_width";        // integer pixels

enum class Kind { text, textList, integer, boolean };

struct KeyKind {
  const char* key;
  Kind kind;
};

// What each key holds; a stored value of another kind is no value of that key.
inline constexpr KeyKind kKinds[] = {
    {kSelectedProjectIds, Kind::textList},
    {kAccountProjectMap, Kind::text},
    {kLastProjectId, Kind::text},
    {kManualInstances, Kind::textList},
    {kConnectionHistory, Kind::textList},
    {kFavoriteVms, Kind::textList},
    {kNotificationsEnabled, Kind::boolean},
    {kAutoRefreshEnabled, Kind::boolean},
    {kAutoRefreshInterval, Kind::integer},
    {kRdpClient, Kind::text},
    {kVncClient, Kind::text},
    {kThemeMode, Kind::text},
    {kAppLocale, Kind::text},
    {kDbConnectionProfiles, Kind::textList},
    {kResourceTreeWidth, Kind::integer},
};

}  // namespace torvane::app::plugins::preference_keys
