// The zones offered while the user types one; any other zone may be typed as well.
#pragma once

#include <array>
#include <string_view>

namespace torvane::app::features::manual_instance {

inline constexpr std::array<std::string_view, 25> kSuggestedZones = {
    "us-central1-a",        "us-central1-b",        "us-central1-c",        "us-central1-f",
    "us-east1-b",           "us-east1-c",           "us-east1-d",           "us-west1-a",
    "us-west1-b",           "us-west1-c",           "europe-west1-b",       "europe-west1-c",
    "europe-west1-d",       "europe-west2-a",       "europe-west2-b",       "europe-west2-c",
    "asia-east1-a",         "asia-east1-b",         "asia-east1-c",         "southamerica-east1-a",
    "southamerica-east1-b", "southamerica-east1-c", "southamerica-west1-a", "southamerica-west1-b",
    "southamerica-west1-c",
};

// Whether `zone` is offered for the typed text: every zone for an empty text, otherwise those
// containing it, letter case ignored.
bool zoneMatches(std::string_view zone, std::string_view typed);

}  // namespace torvane::app::features::manual_instance
