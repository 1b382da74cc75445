// A folder's listing as the native core gives it: the folder's children, then the names the
// server listed that no child can have, which are only to be said.
#pragma once

#include <string>
#include <vector>

#include "torvane/schema/records_sftp.h"
#include "torvane/schema/wire.h"

namespace torvane::app::features::sftp {

struct ListedChildren {
  wire::List<RemoteFileEntry> children;
  // As shown ("../x", "a/b").
  std::vector<std::string> leftOut;
};

ListedChildren listedChildren(const wire::List<RemoteFileEntry>& listing);

// What the user is told of the names left out of the listing of `folder`; empty for none.
std::string leftOutNotice(const std::string& folder, const std::vector<std::string>& leftOut);

}  // namespace torvane::app::features::sftp
