/*
 * Converts between a name's raw bytes and the escaped form shown for it. remoteNameFor doubles
 * each backslash and writes each byte of invalid UTF-8, or of a control character, as \x and two
 * hex digits. localNameFor undoes those escapes and accepts the result only as a plain file name
 * of at most 255 bytes that is valid UTF-8. requireLocalName turns a rejection into a thrown
 * failure, while unsendableLocalPath returns null for a valid UTF-8 path and otherwise an
 * exception holding a failure.
 */
#include "app/src/features/sftp/transfers/remote_name_forms.h"

#include <glib.h>

#include <cstdio>

#include "app/src/features/sftp/transfers/posix_paths.h"
#include "platform/async/failure.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::sftp {
namespace {

// The longest file name of the local file systems (NAME_MAX), in bytes.
constexpr size_t kLongestLocalName = 255;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool isControl(gunichar c) {
  // These are the C0 controls, DEL and the C1 controls.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void appendByteEscape(std::string& out, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
  out += escape;
}

}  // namespace

std::optional<std::string> localNameFor(std::string_view shownName) {
  std::string name;
  for (size_t at = 0; at < shownName.size();) {
    // A backslash at the very end, or one followed by anything but a backslash or a complete \x
    // escape, is copied as it is: "\x4" stays four characters.
    const bool escape = shownName[at] == '\\' && at + 1 < shownName.size();
    if (escape && shownName[at + 1] == '\\') {
      name += '\\';
      at += 2;
    } else if (escape && at + 3 < shownName.size() && shownName[at + 1] == 'x' &&
               hexDigit(shownName[at + 2]) >= 0 && hexDigit(shownName[at + 3]) >= 0) {
      // Any byte can be decoded here, including "\x2F", which is "/"; the checks below then reject
      // such a name.
      name += static_cast<char>(hexDigit(shownName[at + 2]) * 16 + hexDigit(shownName[at + 3]));
      at += 4;
    } else {
      name += shownName[at++];
    }
  }
  // The length limit counts bytes after decoding, not characters.
  const bool holdable = isPlainFileName(name) && name.size() <= kLongestLocalName &&
                        g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr);
  if (!holdable) return std::nullopt;
  return name;
}

std::string requireLocalName(std::string_view shownName) {
  std::optional<std::string> name = localNameFor(shownName);
  if (!name) {
    // TRANSLATORS: %1 is the name of a file or folder on the VM.
    throw async::GenericFailure(ui::compose(ui::tr("\"%1\" cannot be used as a local file name."),
                                            {std::string(shownName)}));
  }
  return *std::move(name);
}

std::string remoteNameFor(std::string_view localPath) {
  std::string shown;
  for (size_t at = 0; at < localPath.size();) {
    const char* start = localPath.data() + at;
    const gunichar c = g_utf8_get_char_validated(start, static_cast<gssize>(localPath.size() - at));
    // glib returns -1 for an invalid sequence and -2 for one cut short at the end. Either way,
    // only the one byte is escaped and decoding resumes at the next byte.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      appendByteEscape(shown, static_cast<unsigned char>(*start));
      ++at;
      continue;
    }
    const auto length = static_cast<size_t>(g_utf8_next_char(start) - start);
    // Doubling the backslash lets localNameFor tell a literal "\x41" in a name apart from an
    // escape.
    if (c == '\\') {
      shown += "\\\\";
    } else if (isControl(c)) {
      // A C1 control is two bytes in UTF-8, so U+0085 becomes "\xC2\x85".
      for (size_t i = 0; i < length; ++i)
        appendByteEscape(shown, static_cast<unsigned char>(start[i]));
    } else {
      shown.append(start, length);
    }
    at += length;
  }
  return shown;
}

std::exception_ptr unsendableLocalPath(std::string_view localPath) {
  if (g_utf8_validate(localPath.data(), static_cast<gssize>(localPath.size()), nullptr)) {
    // A null exception_ptr means the path can be sent. Otherwise the message shows the path in its
    // escaped form.
    return nullptr;
  }
  return std::make_exception_ptr(async::GenericFailure(ui::compose(
      // TRANSLATORS: %1 is the path of a local file, with the bytes that are no text written
      // as \x and two hex digits.
      ui::tr("\"%1\" cannot be transferred: its local path is not valid UTF-8 text."),
      {remoteNameFor(localPath)})));
}

}  // namespace torvane::app::features::sftp
