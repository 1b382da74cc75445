// How the native core's failure says that a VM offered another host key than its pinned one, so
// that the application can explain it and offer to forget the old key.
#pragma once

#include <string_view>

namespace torvane::schema {

// The failure's text starts with this.
inline constexpr std::string_view kHostKeyChangedPrefix = "Host key changed: ";

inline bool reportsHostKeyChange(std::string_view failureText) {
  return failureText.find(kHostKeyChangedPrefix) != std::string_view::npos;
}

}  // namespace torvane::schema
