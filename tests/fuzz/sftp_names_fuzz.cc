// Directory and stat answers and paths as a server could send them: parsing may refuse, never
// crash; every name a listing keeps is shown as valid UTF-8 and maps back to the server's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "native/src/sftp/name_reply.h"
#include "native/src/sftp/remote_names.h"
#include "native/src/sftp/transfer_paths.h"
#include "native/src/text/shown_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torvane::native::sftp;
  using namespace torvane::native::text;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!isValidUtf8(displayableText(input))) std::abort();
  const std::string shown = displayName(input);
  if (!isValidUtf8(shown) || rawRemotePath(shown) != input) std::abort();
  try {
    serverPath(std::string(input));
  } catch (const std::exception&) {
    // Refusing a path is the expected outcome.
  }
  try {
    for (const auto& entry : parseNameReply(input)) {
      if (!acceptableRemoteName(entry.name)) continue;
      const std::string name = displayName(entry.name);
      const std::string path = joinRemotePath("/listed", name);
      if (!isValidUtf8(path) || rawRemotePath(path) != "/listed/" + entry.name) std::abort();
    }
  } catch (const std::exception&) {
    // Refusing a malformed answer is the expected outcome.
  }
  try {
    parseAttributesReply(input);
  } catch (const std::exception&) {
    // As above.
  }
  return 0;
}
