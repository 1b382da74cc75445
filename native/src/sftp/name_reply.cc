/*
 * Decodes the bodies of SFTP version 3 NAME and ATTRS answers through AnswerReader. Both share
 * readAttributes, which consumes every field its flags announce but keeps only size, permissions
 * and modification time.
 */
#include "native/src/sftp/name_reply.h"

#include <sys/stat.h>

#include "native/src/sftp/answer_reader.h"

namespace torvane::native::sftp {
namespace {

constexpr uint32_t kSize = 0x1;
constexpr uint32_t kOwners = 0x2;
constexpr uint32_t kPermissions = 0x4;
constexpr uint32_t kTimes = 0x8;
constexpr uint32_t kExtended = 0x80000000;

// Fields are read in flag order; owners, access time and extended pairs are read only to step past
// them, since a NAME answer's entries follow one another with no lengths.
void readAttributes(AnswerReader& reader, ServerAttributes& attributes) {
  const uint32_t flags = reader.u32();
  if (flags & kSize) attributes.size = reader.u64();
  if (flags & kOwners) {
    reader.u32();
    reader.u32();
  }
  if (flags & kPermissions) attributes.permissions = reader.u32();
  if (flags & kTimes) {
    reader.u32();  // access time
    attributes.modified = reader.u32();
  }
  if (flags & kExtended) {
    const uint32_t pairs = reader.u32();
    for (uint32_t pair = 0; pair < pairs; ++pair) {
      reader.string();
      reader.string();
    }
  }
}

}  // namespace

// Absent permissions make an entry neither a directory nor a link.
bool ServerAttributes::isDirectory() const {
  return permissions && S_ISDIR(*permissions);
}

bool ServerAttributes::isLink() const {
  return permissions && S_ISLNK(*permissions);
}

// Entries keep the server's order; each is a name, a long name that is skipped, then attributes.
std::vector<ServerEntry> parseNameReply(std::string_view body) {
  AnswerReader reader(body);
  const uint32_t count = reader.u32();
  std::vector<ServerEntry> entries;
  // Each entry takes at least 12 bytes: a claimed count beyond that is a lie.
  if (count > body.size() / 12)
    throw core::NativeErrorException("The SFTP server sent a malformed answer");
  // Reserved only after the count check, so a false count cannot force a huge allocation.
  entries.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    ServerEntry entry;
    entry.name = std::string(reader.string());
    reader.string();  // the long name, for people
    readAttributes(reader, entry);
    entries.push_back(std::move(entry));
  }
  return entries;
}

ServerAttributes parseAttributesReply(std::string_view body) {
  AnswerReader reader(body);
  ServerAttributes attributes;
  readAttributes(reader, attributes);
  return attributes;
}

}  // namespace torvane::native::sftp
