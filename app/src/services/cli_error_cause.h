// The cause the gcloud CLI gives for a failure, whichever of its layouts it printed it in.
#pragma once

#include <string>
#include <string_view>

namespace torvane::app::services {

// The CLI's message in `text` (its output, or a failure holding it), on one line: the message of
// its first error line, "ERROR: (gcloud.…) message" or "ERROR: message"; for a message that
// ends in a colon, the "- " items under it ("Could not fetch resource: Required …"); for a failed
// operation's "---" block, each error's message and code ("The zone … later. (code
// ZONE_RESOURCE_POOL_EXHAUSTED)"); for a Python traceback, its last line. Empty when the text
// holds none of these, or the CLI only reported that it crashed.
std::string cliErrorCause(std::string_view text);

}  // namespace torvane::app::services
