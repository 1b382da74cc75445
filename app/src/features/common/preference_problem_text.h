// What the user is told when the preference file could not be loaded as it was.
#pragma once

#include <cstddef>
#include <string>

#include "app/src/plugins/preference_store/preference_load_problem.h"

namespace torvane::app::features::common {

// In the active localisation; names where a broken file was kept.
std::string preferenceProblemText(const plugins::PreferenceLoadProblem& problem);

// That `dropped` stored project ids lay beyond the number a selection can hold.
std::string projectLimitText(std::size_t dropped);

}  // namespace torvane::app::features::common
