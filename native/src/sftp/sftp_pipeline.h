// Many reads or writes of one open remote file (or reads of one open directory, or stats of many
// names) in flight at once, sent and answered on the SFTP channel directly. libssh 0.10 has no
// asynchronous write or stat (each sftp_write or sftp_stat waits for its answer, one round trip
// each), and its reads keep to a channel window smaller than a slow tunnel needs; its directory
// reads cut names at a NUL, and its renames cannot replace a file. The requests are SFTP version 3
// messages, on the handles libssh opened. While a pipeline runs nothing else reads from its
// session, and the session is used again only once every request has been answered, so that
// libssh's own reading stays in step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/src/core/native_errors.h"
#include "native/src/sftp/sftp_session.h"

namespace torvane::native::sftp {

class SftpPipeline {
 public:
  struct Reply {
    uint32_t id = 0;
    uint8_t type = 0;
    std::string_view body;  // what follows the id; valid until the next call
    bool isData = false;
    std::string_view data;  // of a DATA answer; valid until the next call
    uint32_t status = 0;    // of a STATUS answer
    std::string message;    // of a STATUS answer: the server's words, maybe empty
    std::string handle;     // of a HANDLE answer
    bool isName() const { return type == 104; }
    bool isHandle() const { return type == 102; }
    bool isAttributes() const { return type == 105; }  // its body holds them
  };

  // `receiveWindow`: the bytes of answers the server may send ahead of their reading.
  SftpPipeline(SftpSession& session, sftp_file file, size_t receiveWindow);
  SftpPipeline(SftpSession& session, sftp_dir directory, size_t receiveWindow);
  // For requests on names rather than a handle.
  SftpPipeline(SftpSession& session, size_t receiveWindow);

  // Each returns the request's id. Throw NativeErrorException when the connection fails.
  uint32_t sendRead(uint64_t offset, uint32_t length);
  uint32_t sendWrite(uint64_t offset, const char* data, uint32_t length);
  uint32_t sendReaddir();
  // Requests on the handle given rather than the pipeline's own, for several open at once.
  uint32_t sendReaddir(std::string_view handle);
  uint32_t sendClose(std::string_view handle);
  // Opens a directory for reading; its answer's handle goes to the two above.
  uint32_t sendOpenDirectory(const std::string& path);
  // The server's own absolute name of `path` (a NAME answer of one entry).
  uint32_t sendRealPath(const std::string& path);
  // Removes a file or a link itself (never what it leads to), and an empty directory.
  uint32_t sendRemove(const std::string& path);
  uint32_t sendRemoveDirectory(const std::string& path);
  // The attributes of what `path` names, following links.
  uint32_t sendStat(const std::string& path);
  // Opens a file for writing with SSH_FXF_* `flags`, created with `permissions`; its answer's
  // handle is then given to useHandle(), and the file closed with sendClose().
  uint32_t sendOpenForWriting(const std::string& path, uint32_t flags, uint32_t permissions);
  uint32_t sendSetPermissions(uint32_t permissions);
  uint32_t sendClose();
  // Renames over an existing `to` in one step (the OpenSSH extension; ask whether it is offered).
  uint32_t sendPosixRename(const std::string& from, const std::string& to);
  // While held, requests are gathered and sent together by flush(): the CLI's tunnel client
  // queues every piece it reads from its socket, and a few of them fill its queue.
  void hold() { holding_ = true; }
  void flush();
  // The handle later requests are on.
  void useHandle(std::string handle) { handle_ = std::move(handle); }
  // The next answer, to any request. Throws NativeErrorException when the connection fails or
  // the answer is malformed.
  Reply nextReply();

 private:
  SftpPipeline(SftpSession& session, ssh_string handle, size_t receiveWindow);
  // Sends a request; `fields` puts what follows its id.
  template <class Fields>
  uint32_t send(uint8_t type, const Fields& fields);
  void receive();

  SftpSession& session_;
  sftp_session sftp_;
  std::string handle_;
  std::vector<char> out_;
  bool holding_ = false;
  std::vector<char> in_;
  size_t begin_ = 0;  // the unread answers are in_[begin_, end_)
  size_t end_ = 0;
  // What the server may still send, as far as this pipeline knows: no more than it may.
  size_t credit_ = 0;
};

// "what: the reason" of a STATUS answer: the server's words, or its status code without them.
std::string statusFailure(const std::string& what, const SftpPipeline::Reply& reply);

// What the request `id` was sent for, taken out of `asked` (a map from the ids of the requests in
// flight). Throws NativeErrorException for an answer to a request that was not made.
template <class Asked>
typename Asked::mapped_type takeAnswered(Asked& asked, uint32_t id) {
  const auto it = asked.find(id);
  if (it == asked.end()) {
    throw core::NativeErrorException("The SFTP server answered a request that was not made");
  }
  typename Asked::mapped_type request = std::move(it->second);
  asked.erase(it);
  return request;
}

}  // namespace torvane::native::sftp
