// A failure as the user reads it: the user's words for it, and the raw text behind them that the
// screens keep under "Details".
#pragma once

#include <string>

namespace torvane::app::features::common {

// What a screen shows for a failure: the words, and the raw text behind them (empty when the
// words are the whole text, as for a refusal already said in the user's words).
struct FailureWords {
  std::string words;
  std::string details;

  bool operator==(const FailureWords&) const = default;
};

// `shown` is a failure's printed form, or a lead in the user's words ("Failed to generate
// password: ") followed by one. The words are the lead and the cause (failureCause); the details
// are the printed failure without its wrapper. A text with no printed failure and no CLI error in
// it is already in the user's words.
FailureWords failureWords(const std::string& shown);

// What a cloud failure of that printed form means, in the active language ("Access denied…");
// for one of no known kind, the CLI's own message without its "ERROR: (gcloud.…)" prefix, or the
// first line of the unwrapped text when the CLI said none.
std::string failureCause(const std::string& printed);

}  // namespace torvane::app::features::common
