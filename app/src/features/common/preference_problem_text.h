// What the user is told when the preference file could not be loaded as it was.
#pragma once

#include <string>

#include "app/src/plugins/preference_store/preference_load_problem.h"

namespace torvane::app {

// In the active localisation; names where a broken file was kept.
std::string preferenceProblemText(const PreferenceLoadProblem& problem);

}  // namespace torvane::app
