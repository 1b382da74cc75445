// Directory work on the VM over one SFTP session.
#pragma once

#include <string>
#include <vector>

#include "native/src/sftp/sftp_session.h"
#include "torvane/schema/records.h"

namespace torvane::native {

// The entries of a directory without "." and "..", directories first, then by name. A symbolic
// link is listed as what it is (not a directory), so that a walk never follows it.
std::vector<RemoteFileEntry> listRemoteDirectory(SftpSession& session, const std::string& path);

void makeRemoteDirectory(SftpSession& session, const std::string& path);

// Deletes a file or link, or with `isDir` a directory and everything below it. Links are removed
// themselves, never followed.
void deleteRemote(SftpSession& session, const std::string& path, bool isDir);

}  // namespace torvane::native
