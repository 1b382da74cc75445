// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

// Cancelling throws like the other operations rather than returning quietly, so a caller cannot
// take an ignored id for a completed cancel.
void sftpCancelTransfer(uint32_t) { notAvailable("sftpCancelTransfer"); }
void sftpDelete(const std::string&, uint16_t, const std::string&, const std::string&, bool) { notAvailable("sftpDelete"); }
// The byte count is never produced. The caller receives the exception in its place, not zero.
uint64_t sftpDownload(const std::string&, uint16_t, const std::string&, const std::string&, const std::string&) { notAvailable("sftpDownload"); }
// The progress sink is never written to, because the throw happens before any SftpProgress could
// be reported. A listener therefore sees only the failure.
void sftpDownloadParallel(const std::string&, uint16_t, const std::string&, const std::string&, const std::string&, const std::optional<uint8_t>&, uint32_t, ProgressSink<SftpProgress>&) { notAvailable("sftpDownloadParallel"); }
wire::List<RemoteFileEntry> sftpListDir(const std::string&, uint16_t, const std::string&, const std::string&) { notAvailable("sftpListDir"); }
void sftpMkdir(const std::string&, uint16_t, const std::string&, const std::string&) { notAvailable("sftpMkdir"); }
uint64_t sftpUpload(const std::string&, uint16_t, const std::string&, const std::string&, const std::string&) { notAvailable("sftpUpload"); }
void sftpUploadParallel(const std::string&, uint16_t, const std::string&, const std::string&, const std::string&, const std::optional<uint8_t>&, uint32_t, ProgressSink<SftpProgress>&) { notAvailable("sftpUploadParallel"); }

}  // namespace torvane::native::ops
