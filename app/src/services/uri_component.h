// Percent-encoding of URI components.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::services {

// Percent-encodes every UTF-8 byte except A-Z a-z 0-9 - _ . ! ~ * ' ( ).
std::string encodeUriComponent(std::string_view text);

// Undoes every percent escape ("+" stays "+"); a broken escape, or bytes that are not UTF-8,
// fail with a GenericFailure.
std::string decodeUriComponent(std::string_view text);

}  // namespace torvane::app::services
