// The removal of a remote directory with everything below it, with many requests in flight on
// one session: over a slow tunnel a removal one round trip after another takes minutes for a
// folder of a few thousand files.
#pragma once

#include <string>

#include "native/src/sftp/sftp_session.h"

namespace torvane::native::sftp {

// Removes directory `raw` (the server's bytes; `shown` in messages) and everything below it.
// Folders are listed several at once and their files removed together, answers taken in any
// order; a folder is removed once everything in it has been. Links are removed themselves, never
// followed. The first failure is thrown, with its path, once the requests in flight have been
// answered; what was not removed stays. A tree that is too deep or contains itself is refused.
// The caller holds the session's waitForServer() scope.
void removeRemoteTree(SftpSession& session, const std::string& raw, const std::string& shown);

}  // namespace torvane::native::sftp
