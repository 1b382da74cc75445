// Reading the fields of the cloud's JSON resources, which write 64-bit numbers as strings and
// refer to other resources by URL.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "torvane/schema/wire.h"

namespace torvane::native::gcloud {

// "https://.../zones/europe-west1-b" -> "europe-west1-b"; a text without "/" is returned as it is.
std::string lastPathSegment(const std::string& urlOrName);

// The part of a resource URL from "projects/" on, which names the resource whatever host and API
// version the URL carries: ".../compute/v1/projects/p/zones/z/disks/d" ->
// "projects/p/zones/z/disks/d".
std::string resourcePath(const std::string& url);

// The text at `key`, or none when it is missing, null or not a text.
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key);
// Like optionalText, with "" in place of none.
std::string textOr(const nlohmann::json& object, const char* key, std::string fallback = {});

// A non-negative whole number given as a number or a decimal text; none when missing or malformed.
std::optional<uint64_t> optionalUnsigned(const nlohmann::json& object, const char* key);
// optionalUnsigned limited to 32 bits: a larger value is unknown rather than wrong.
std::optional<uint32_t> optionalUnsigned32(const nlohmann::json& object, const char* key);

// The boolean at `key`; false when missing or not a boolean.
bool flag(const nlohmann::json& object, const char* key);

// The array at `key`, or an empty one, so loops need no checks.
const nlohmann::json& arrayAt(const nlohmann::json& object, const char* key);

// The resource's "labels" object as (key, value) pairs sorted by key.
wire::List<wire::StringPair> sortedLabels(const nlohmann::json& resource);

// An ISO 8601 UTC time of now, to the second: "2026-07-15T10:20:30Z".
std::string utcNowIso8601();

}  // namespace torvane::native::gcloud
