// The text layouts of the stored project selection per account and of the manual instances.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/src/services/project_id.h"

namespace torvane::app::services {

// Accounts in the order they were saved, each with its project ids.
using AccountProjects = std::vector<std::pair<std::string, std::vector<std::string>>>;

// One field of a manually added instance: missing, a text or an integer.
using ManualFieldValue = std::variant<std::monostate, std::string, std::int64_t>;
// The fields in their order.
using ManualFields = std::vector<std::pair<std::string, ManualFieldValue>>;

// "<encoded e-mail>=<id>,<id>;<encoded e-mail>=…", keeping only valid ids.
std::string encodeAccountProjects(const AccountProjects& accounts);
// Skips parts without a usable "=", drops invalid or empty ids; a repeated account replaces its
// list in its first place. A broken percent escape fails with a GenericFailure.
AccountProjects decodeAccountProjects(std::string_view text);

// "<name>=<encoded value>&…"; a missing value as the empty text.
std::string encodeManualFields(const ManualFields& fields);
// Whole numbers come back as integers, everything else as texts; a later pair replaces an
// earlier one of the same name in its first place.
ManualFields decodeManualFields(std::string_view text);

// A whole number with optional blanks around it and an optional sign: decimal digits, or "0x"
// and hexadecimal digits; none when the text is not one or lies outside 64 signed bits.
std::optional<std::int64_t> parseWholeNumber(std::string_view text);

}  // namespace torvane::app::services
