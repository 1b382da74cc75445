/*
 * Holds the name rules of the remote file browser. Upload names lose path and shell characters,
 * and new folder names are checked against a fixed, ordered list of refusals. File names also map
 * to a preview kind, a download limit, an icon and a size label. Extensions come from extensionOf,
 * lower-cased, and are compared as whole strings against fixed lists, so ".TXT" matches ".txt" but
 * "notes.txt.bak" matches nothing. Folder name length is counted in UTF-16 code units by walking
 * the text with GLib's UTF-8 decoder.
 */
#include "app/src/features/sftp/browser/file_names.h"

#include <glib.h>

#include <array>
#include <cmath>

#include "platform/ui/texts.h"

namespace torvane::app::features::sftp {
namespace {

// Each entry keeps its leading dot, matching what extensionOf returns; listed searches a list in
// full, so order does not matter.
constexpr std::array<std::string_view, 15> kTextExtensions = {
    ".txt", ".md", ".log", ".json", ".xml",  ".yaml", ".yml", ".conf",
    ".ini", ".sh", ".py",  ".js",   ".html", ".css",  ".sql"};
constexpr std::array<std::string_view, 6> kImageExtensions = {".jpg", ".jpeg", ".png",
                                                              ".gif", ".bmp",  ".webp"};

// The binary megabyte of the preview limits: 5 MiB is 5,242,880 bytes.
constexpr int64_t kMebibyte = 1024 * 1024;

// Characters an upload name may not keep: the path separators, NUL, and characters with a meaning
// to a shell or to redirection.
bool isUnsafe(char c) {
  switch (c) {
    case '/':
    case '\\':
    case '\0':
    case ';':
    case '&':
    case '|':
    case '`':
    case '$':
    case '(':
    case ')':
    case '<':
    case '>':
    case '"':
      return true;
    default:
      return false;
  }
}

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view extension) {
  for (std::string_view known : list) {
    if (known == extension) return true;
  }
  return false;
}

// Counts UTF-16 code units: characters from U+10000 up take a surrogate pair and count 2, so "é😀"
// is 3 units. A byte that starts no valid sequence (GLib returns -1, or -2 for a cut-off one)
// counts as one unit, and the walk moves on by a single byte, so invalid text still gets a finite
// length.
size_t utf16Length(std::string_view text) {
  size_t units = 0;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at < end) {
    const gunichar c = g_utf8_get_char_validated(at, end - at);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      ++units;
      ++at;
      continue;
    }
    units += c >= 0x10000 ? 2 : 1;
    at = g_utf8_next_char(at);
  }
  return units;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

// Each unsafe character becomes "_", and an underscore that would follow another, whether typed or
// replaced, is skipped, so "a__b" and "a;&b" both become "a_b".
std::string sanitizeFilename(std::string_view name) {
  std::string replaced;
  replaced.reserve(name.size());
  for (char c : name) {
    const char kept = isUnsafe(c) ? '_' : c;
    if (kept == '_' && !replaced.empty() && replaced.back() == '_') continue;
    replaced += kept;
  }
  // Whitespace is trimmed first, then underscores, one pass each: "_ x" becomes " x".
  std::string_view trimmed = replaced;
  while (!trimmed.empty() && isSpace(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && isSpace(trimmed.back())) trimmed.remove_suffix(1);
  while (!trimmed.empty() && trimmed.front() == '_') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == '_') trimmed.remove_suffix(1);
  return std::string(trimmed);
}

// Trims only the six ASCII whitespace characters isSpace knows; other Unicode spaces stay.
std::string trimmedName(std::string_view name) {
  while (!name.empty() && isSpace(name.front())) name.remove_prefix(1);
  while (!name.empty() && isSpace(name.back())) name.remove_suffix(1);
  return std::string(name);
}

// Expects a name already trimmed; the first failing rule decides the message. ".." is searched
// anywhere, so "a..b" is refused as well as "..".
std::optional<std::string> folderNameProblem(std::string_view name) {
  if (name.empty()) return ui::tr("Directory name cannot be empty.");
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return ui::tr("Directory name cannot contain path separators (/ or \\).");
  }
  if (name.find("..") != std::string_view::npos) {
    return ui::tr("Directory name cannot contain \"..\" (parent directory references).");
  }
  // The limit is 255 code units, not bytes: 255 two-byte Cyrillic letters pass although they take
  // 510 bytes.
  if (utf16Length(name) > 255) return ui::tr("Directory name too long (max 255 characters).");
  return std::nullopt;
}

namespace {

// The part from the last "." on, lower-cased; empty for a name that only begins with a dot.
std::string extensionOf(std::string_view name) {
  // The last dot counts, so "backup.tar.gz" gives ".gz".
  const std::string_view::size_type dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "";
  std::string extension(name.substr(dot));
  for (char& c : extension) {
    // Only ASCII letters are lowered; bytes of multi-byte UTF-8 sequences are left as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

}  // namespace

PreviewKind previewKindOf(const RemoteFileEntry& entry) {
  // Folders and the parent link never preview whatever their name, so a folder named "x.png" gets
  // none.
  if (entry.isDir || entry.name == "..") return PreviewKind::none;
  const std::string extension = extensionOf(entry.name);
  if (listed(kTextExtensions, extension)) return PreviewKind::text;
  if (listed(kImageExtensions, extension)) return PreviewKind::image;
  return PreviewKind::none;
}

int64_t previewSizeLimit(PreviewKind kind) {
  // Anything that is not an image, none included, gets the text limit: 5,242,880 bytes against
  // 52,428,800 for images.
  return kind == PreviewKind::image ? 50 * kMebibyte : 5 * kMebibyte;
}

// Unknown and empty extensions fall through to the last icon name.
std::string fileIconName(std::string_view name) {
  const std::string extension = extensionOf(name);
  if (extension == ".txt" || extension == ".md") return "text-x-generic";
  if (extension == ".pdf") return "application-pdf";
  if (extension == ".jpg" || extension == ".jpeg" || extension == ".png" || extension == ".gif") {
    return "image-x-generic";
  }
  if (extension == ".zip" || extension == ".tar" || extension == ".gz") return "package-x-generic";
  if (extension == ".sh" || extension == ".py" || extension == ".js") return "text-x-script";
  return "text-x-generic-template";
}

// Picks the largest unit the size reaches, divides in doubles and rounds to tenths. 1536 bytes is
// below 1024², so scaled is 1.5 and tenths 15, and the text is "1" "." "5" " KB", giving "1.5 KB".
std::string formatFileSize(uint64_t size) {
  if (size < 1024) return std::to_string(size) + " B";
  constexpr double kKilo = 1024;
  const double bytes = static_cast<double>(size);
  // GB is both the default and the largest unit, so 1024⁴ bytes shows as "1024.0 GB".
  double scaled = bytes / (kKilo * kKilo * kKilo);
  std::string unit = " GB";
  if (bytes < kKilo * kKilo) {
    scaled = bytes / kKilo;
    unit = " KB";
  } else if (bytes < kKilo * kKilo * kKilo) {
    scaled = bytes / (kKilo * kKilo);
    unit = " MB";
  }
  // One decimal with a point in every language.
  const long long tenths = std::llround(scaled * 10);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + unit;
}

}  // namespace torvane::app::features::sftp
