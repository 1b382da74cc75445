// The tree's words for an instance's power state, in the active language: the chips name the
// instances they show, a row the state of its one instance.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app {

// The label of the chip that filters by `status` ("All" for every status).
std::string statusChipLabel(std::string_view status);
// The state of one instance; a state the cloud adds later shows as the cloud writes it.
std::string statusWord(std::string_view status);

}  // namespace torvane::app
