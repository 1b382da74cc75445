// Which run of the native core made something that outlives a call (a connection file, a mount):
// a tag naming the process by its id and start time, so that a reused process id never passes
// for the run that left the thing behind.
#pragma once

#include <string>
#include <string_view>

namespace torvane::native::ownership {

// This process's tag: "<pid>.<start time>", digits only around the point.
const std::string& thisRunTag();

// Whether the process a tag names still runs. False for a text that is not a tag.
bool runIsAlive(std::string_view tag);

// The tag at the start of `text` when it begins with one followed by `separator`, else empty.
std::string_view leadingRunTag(std::string_view text, char separator);

}  // namespace torvane::native::ownership
