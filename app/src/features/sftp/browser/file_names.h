// Rules on the names of remote files: what an upload is called, which folder names are sent,
// which files can be previewed, and how a row shows a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "torvane/schema/records_sftp.h"

namespace torvane::app::features::sftp {

// The name an upload gets: "/", "\", NUL, the shell's ";&|`$()" and "<>\"" become "_", runs of
// "_" one, then white space and "_" go from both ends ("report (final).txt" -> "report
// _final_.txt", "$(x)" -> "x").
std::string sanitizeFilename(std::string_view name);

// Why a new folder's name is refused, tested in order (empty once trimmed, a path separator,
// "..", longer than 255 UTF-16 code units); none when it may be sent.
std::optional<std::string> folderNameProblem(std::string_view trimmedName);
// Without white space at either end.
std::string trimmedName(std::string_view name);

enum class PreviewKind { none, text, image };
// Text and images by extension; folders and ".." never.
PreviewKind previewKindOf(const RemoteFileEntry& entry);
// The most a preview downloads: 5 MiB of text, 50 MiB of image.
int64_t previewSizeLimit(PreviewKind kind);

// The icon of a file row, by extension.
std::string fileIconName(std::string_view name);
// "1023 B", "1.5 KB", "2.0 MB", "1.0 GB" (binary multiples).
std::string formatFileSize(uint64_t size);

}  // namespace torvane::app::features::sftp
