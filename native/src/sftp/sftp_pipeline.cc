/*
 * Encodes SFTP version 3 requests by hand into one outgoing buffer, writes them straight to the
 * channel of a libssh SFTP session, and splits the bytes that come back into answers. send()
 * frames each request as length, type, id and fields, and flushes it at once unless hold() is in
 * effect. nextReply() pulls bytes through receive() until a whole answer is buffered, then parses
 * the head that every answer shares. The receive buffer starts at the given window and grows only
 * for a larger answer; the views in a Reply stay valid only until the next call, because later
 * reads move the buffer's contents.
 */
#include "native/src/sftp/sftp_pipeline.h"

#include <algorithm>
#include <cstring>

#include "native/src/core/native_errors.h"
#include "native/src/sftp/answer_reader.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::sftp {
namespace {

// Message types of SFTP version 3: first the requests sent here, then the kinds of answer
// nextReply() accepts.
constexpr uint8_t kOpen = 3;
constexpr uint8_t kClose = 4;
constexpr uint8_t kRead = 5;
constexpr uint8_t kWrite = 6;
constexpr uint8_t kFsetstat = 10;
constexpr uint8_t kOpendir = 11;
constexpr uint8_t kReaddir = 12;
constexpr uint8_t kRemove = 13;
constexpr uint8_t kRmdir = 15;
constexpr uint8_t kRealpath = 16;
constexpr uint8_t kStat = 17;
constexpr uint8_t kName = 104;
constexpr uint8_t kExtended = 200;
constexpr uint8_t kStatus = 101;
constexpr uint8_t kData = 103;
constexpr uint8_t kHandle = 102;
constexpr uint8_t kAttributes = 105;
// The ATTRS flag word saying that only a permissions word follows it.
constexpr uint32_t kPermissionsAttribute = 0x4;
// Far above what a server sends (OpenSSH's limit is 256 KiB): a larger length is garbage.
constexpr uint32_t kLargestAnswer = 4 << 20;

// Big-endian, as SFTP wants: 0x01020304 becomes the bytes 01 02 03 04.
void putU32(std::vector<char>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void putU64(std::vector<char>& out, uint64_t value) {
  putU32(out, static_cast<uint32_t>(value >> 32));
  putU32(out, static_cast<uint32_t>(value));
}

// A length-prefixed string whose bytes are copied as they are, so a handle that holds NUL bytes
// survives intact.
void putString(std::vector<char>& out, std::string_view text) {
  putU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

// The handle is copied with its length rather than as a C string, because SFTP handles are opaque
// bytes.
SftpPipeline::SftpPipeline(SftpSession& session, ssh_string handle, size_t receiveWindow)
    : session_(session),
      sftp_(session.sftp()),
      handle_(static_cast<const char*>(ssh_string_data(handle)), ssh_string_len(handle)),
      in_(receiveWindow) {}

SftpPipeline::SftpPipeline(SftpSession& session, sftp_file file, size_t receiveWindow)
    : SftpPipeline(session, file->handle, receiveWindow) {}

SftpPipeline::SftpPipeline(SftpSession& session, sftp_dir directory, size_t receiveWindow)
    : SftpPipeline(session, directory->handle, receiveWindow) {}

// handle_ stays empty until useHandle() is given the handle from an OPEN answer.
SftpPipeline::SftpPipeline(SftpSession& session, size_t receiveWindow)
    : session_(session), sftp_(session.sftp()), in_(receiveWindow) {}

uint32_t SftpPipeline::sendRead(uint64_t offset, uint32_t length) {
  return send(kRead, [&](std::vector<char>& out) {
    putString(out, handle_);
    putU64(out, offset);
    putU32(out, length);
  });
}

// The data is copied into the outgoing buffer, so the caller may reuse its bytes as soon as this
// returns, even while requests are held.
uint32_t SftpPipeline::sendWrite(uint64_t offset, const char* data, uint32_t length) {
  return send(kWrite, [&](std::vector<char>& out) {
    putString(out, handle_);
    putU64(out, offset);
    putU32(out, length);
    out.insert(out.end(), data, data + length);
  });
}

uint32_t SftpPipeline::sendReaddir() {
  return sendReaddir(handle_);
}

uint32_t SftpPipeline::sendReaddir(std::string_view handle) {
  return send(kReaddir, [&](std::vector<char>& out) { putString(out, handle); });
}

uint32_t SftpPipeline::sendClose(std::string_view handle) {
  return send(kClose, [&](std::vector<char>& out) { putString(out, handle); });
}

uint32_t SftpPipeline::sendOpenDirectory(const std::string& path) {
  return send(kOpendir, [&](std::vector<char>& out) { putString(out, path); });
}

uint32_t SftpPipeline::sendRealPath(const std::string& path) {
  return send(kRealpath, [&](std::vector<char>& out) { putString(out, path); });
}

uint32_t SftpPipeline::sendRemove(const std::string& path) {
  return send(kRemove, [&](std::vector<char>& out) { putString(out, path); });
}

uint32_t SftpPipeline::sendRemoveDirectory(const std::string& path) {
  return send(kRmdir, [&](std::vector<char>& out) { putString(out, path); });
}

uint32_t SftpPipeline::sendStat(const std::string& path) {
  return send(kStat, [&](std::vector<char>& out) { putString(out, path); });
}

// The ATTRS block carries permissions only, and the SSH_FXF_* flags decide whether the file is
// created or truncated.
uint32_t SftpPipeline::sendOpenForWriting(const std::string& path, uint32_t flags,
                                          uint32_t permissions) {
  return send(kOpen, [&](std::vector<char>& out) {
    putString(out, path);
    putU32(out, flags);
    putU32(out, kPermissionsAttribute);
    putU32(out, permissions);
  });
}

uint32_t SftpPipeline::sendSetPermissions(uint32_t permissions) {
  return send(kFsetstat, [&](std::vector<char>& out) {
    putString(out, handle_);
    putU32(out, kPermissionsAttribute);
    putU32(out, permissions);
  });
}

uint32_t SftpPipeline::sendClose() {
  return sendClose(handle_);
}

// The extension's name string selects the request, and the two paths follow it.
uint32_t SftpPipeline::sendPosixRename(const std::string& from, const std::string& to) {
  return send(kExtended, [&](std::vector<char>& out) {
    putString(out, "posix-rename@openssh.com");
    putString(out, from);
    putString(out, to);
  });
}

// Example: a READ on a 6-byte handle puts 1 type byte, 4 id bytes, a 10-byte string, 8 offset
// bytes and 4 length bytes after the length word, which is then patched to 27.
template <class Fields>
uint32_t SftpPipeline::send(uint8_t type, const Fields& fields) {
  // The ids continue libssh's own numbering, so that they never meet one of its requests.
  const uint32_t id = ++sftp_->id_counter;
  // start marks this request within out_, so several held requests can share the buffer and each
  // one patches only its own length word.
  const size_t start = out_.size();
  putU32(out_, 0);  // the length, set below
  out_.push_back(static_cast<char>(type));
  putU32(out_, id);
  fields(out_);
  // The length counts the type, the id and the fields, but not the length word itself.
  const auto total = static_cast<uint32_t>(out_.size() - start - 4);
  for (int i = 0; i < 4; ++i) out_[start + i] = static_cast<char>(total >> (24 - 8 * i));
  if (!holding_) flush();
  return id;
}

void SftpPipeline::flush() {
  if (out_.empty()) return;
  const auto size = static_cast<uint32_t>(out_.size());
  const int sent = ssh_channel_write(sftp_->channel, out_.data(), size);
  // out_ is cleared before the check, so on a short write the gathered requests are dropped along
  // with the throw.
  out_.clear();
  if (sent != static_cast<int>(size)) {
    throw core::NativeErrorException(session_.failure("The SFTP request could not be sent"));
  }
}

SftpPipeline::Reply SftpPipeline::nextReply() {
  const auto buffered = [this] {
    return end_ - begin_;
  };
  while (buffered() < 4) receive();
  // The length prefix is read as soon as it arrives; a zero or oversized value throws rather than
  // waiting for bytes that could never form an answer.
  const uint32_t length = bigEndianU32(in_.data() + begin_);
  if (length == 0 || length > kLargestAnswer) {
    throw core::NativeErrorException("The SFTP server sent a malformed answer");
  }
  // Grows the buffer when a single answer exceeds it, such as a 300 KiB DATA answer on a 256 KiB
  // window; the buffer never shrinks.
  if (in_.size() < length + 4) in_.resize(length + 4);
  while (buffered() < length + 4) receive();

  // begin_ moves past the answer before parsing, so the views below point at bytes that a later
  // receive() may move or overwrite.
  AnswerReader answer(std::string_view(in_.data() + begin_ + 4, length));
  begin_ += 4 + length;
  Reply reply;
  const uint8_t type = answer.u8();
  reply.type = type;
  reply.id = answer.u32();
  // begin_ has already moved by 4 + length, so this is the old begin_ + 9, past the length word,
  // the type byte and the id.
  reply.body = std::string_view(in_.data() + begin_ - length + 5, length - 5);
  if (type == kName || type == kAttributes) {
    // Read by the caller from the body.
  } else if (type == kData) {
    reply.isData = true;
    reply.data = answer.string();
  } else if (type == kHandle) {
    reply.handle = std::string(answer.string());
  } else if (type == kStatus) {
    reply.status = answer.u32();
    // Version 3 servers may leave out the message and its language tag.
    if (!answer.atEnd()) reply.message = std::string(answer.string());
  } else {
    throw core::NativeErrorException("The SFTP server sent an answer of an unexpected kind (" +
                                     std::to_string(type) + ")");
  }
  return reply;
}

// Reads what the channel has into the free part of the buffer. libssh widens the channel's
// window, with a message to the server, whenever it is asked for more than the server may still
// send: asked for all the room only once less than half of it is left to the server, it sends one
// such message per half window rather than one per read.
void SftpPipeline::receive() {
  // Moves the unread bytes to the front, so the free room is one span at the end.
  if (begin_ > 0) {
    std::memmove(in_.data(), in_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const size_t room = in_.size() - end_;
  // With a 1 MiB buffer and credit_ at 0, it asks for all the room and credit_ becomes 1 MiB.
  // After 700 KiB arrive, credit_ is 300 KiB, under half, so the next read again asks for all the
  // free room. At or above half, it asks no more than credit_.
  const size_t ask = credit_ < in_.size() / 2 ? room : std::min(room, credit_);
  credit_ = std::max(credit_, ask);
  const int got =
      ssh_channel_read(sftp_->channel, in_.data() + end_, static_cast<uint32_t>(ask), 0);
  if (got < 0)
    throw core::NativeErrorException(session_.failure("The SFTP answer could not be read"));
  // A read of zero on a channel that is still open and not at EOF only means no data yet, and
  // nextReply() loops to read again.
  if (got == 0 && (ssh_channel_is_eof(sftp_->channel) || !ssh_channel_is_open(sftp_->channel))) {
    throw core::NativeErrorException(session_.failure("The server closed the SFTP channel"));
  }
  end_ += static_cast<size_t>(got);
  credit_ -= std::min(credit_, static_cast<size_t>(got));
}

// The server's message passes through displayableText because it may not be valid UTF-8; the
// numeric status is the fallback.
std::string statusFailure(const std::string& what, const SftpPipeline::Reply& reply) {
  if (!reply.message.empty()) return what + ": " + text::displayableText(reply.message);
  return what + ": the server reported status " + std::to_string(reply.status);
}

}  // namespace torvane::native::sftp
