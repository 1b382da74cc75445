// The entries of an SFTP version 3 NAME answer (a directory read) and the attributes of an ATTRS
// answer (a stat), as the server sent them: the names are bytes, checked by the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::native::sftp {

struct ServerAttributes {
  std::optional<uint64_t> size;
  std::optional<uint32_t> permissions;
  std::optional<uint32_t> modified;

  bool isDirectory() const;
  bool isLink() const;
};

struct ServerEntry : ServerAttributes {
  std::string name;
};

// `body`: the answer after its id. Throws NativeErrorException when it is malformed.
std::vector<ServerEntry> parseNameReply(std::string_view body);
ServerAttributes parseAttributesReply(std::string_view body);

}  // namespace torvane::native::sftp
