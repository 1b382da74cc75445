// Whether a VM's guest agent reports, read from its guest attributes.
#pragma once

#include <string>

#include "torvane/schema/records.h"

namespace torvane::native::diagnostics {

// What the guest agent of a running VM reports through its guest attributes (the OS inventory).
// A VM whose agent reports nothing, or whose guest attributes are off, is "not reporting".
GuestAgentStatus guestAgentStatus(const std::string& projectId, const std::string& zone,
                                  const std::string& instanceName);

}  // namespace torvane::native::diagnostics
