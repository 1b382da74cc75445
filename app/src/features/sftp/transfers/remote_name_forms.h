// The two forms of a remote name. The native core hands names and paths over as valid UTF-8 on
// one line: a server's name that is not valid UTF-8 or holds a backslash or a control character
// comes escaped, a backslash as "\\" and every other such byte as "\x" and two hex digits
// ("new\x0Aline.txt"), and it takes paths back in that form. Screens show that form; a local file
// takes the server's own name, and a local name sent to the server goes in that form.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::app::features::sftp {

// The name a downloaded file or folder takes: the server's bytes of the shown name. None when
// the local file system cannot hold it here: not a plain file name, longer than a file name may
// be, or not valid UTF-8 (which a local path must be on its way to the native core).
std::optional<std::string> localNameFor(std::string_view shownName);
// localNameFor's name; throws a failure that says so when there is none.
std::string requireLocalName(std::string_view shownName);

// The form in which the native core takes a local name, or a path of them, as a remote one.
std::string remoteNameFor(std::string_view localPath);

// A failure that names the path when the native core cannot be handed it (not valid UTF-8);
// null when it can.
std::exception_ptr unsendableLocalPath(std::string_view localPath);

}  // namespace torvane::app::features::sftp
