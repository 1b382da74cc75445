// Which of a listing's links lead to directories, with their stats in flight together.
#pragma once

#include <string>
#include <vector>

#include "native/src/sftp/sftp_session.h"

namespace torvane::native::sftp {

// For each of `links` (server paths), whether it leads to a directory. A link whose stat fails
// (dangling, a loop, no permission) leads to none. One round trip for a whole folder rather than
// one per link. Throws NativeErrorException when the connection fails or an answer is malformed.
std::vector<bool> directoriesBehindLinks(SftpSession& session,
                                         const std::vector<std::string>& links);

}  // namespace torvane::native::sftp
