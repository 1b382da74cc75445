#include "native/src/sftp/link_targets.h"

#include <unordered_map>

#include "native/src/core/native_errors.h"
#include "native/src/sftp/name_reply.h"
#include "native/src/sftp/sftp_pipeline.h"

namespace torvane::native::sftp {
namespace {

// At most about 100 KiB of requests and less of answers: within the channel windows of both
// sides, so that neither side waits for the other to read while all are in flight.
constexpr size_t kStatsInFlight = 1024;
constexpr size_t kAnswerRoom = 256 << 10;

}  // namespace

std::vector<bool> directoriesBehindLinks(SftpSession& session,
                                         const std::vector<std::string>& links) {
  std::vector<bool> directory(links.size(), false);
  if (links.empty()) return directory;
  SftpPipeline pipeline(session, kAnswerRoom);
  // Gathered, so that a tunnel client gets a few large pieces rather than one per stat.
  pipeline.hold();
  std::unordered_map<uint32_t, size_t> asked;  // request id: index in `links`
  size_t next = 0;
  const auto askMore = [&] {
    while (next < links.size() && asked.size() < kStatsInFlight) {
      asked.emplace(pipeline.sendStat(links[next]), next);
      ++next;
    }
    pipeline.flush();
  };
  askMore();
  while (!asked.empty()) {
    const auto reply = pipeline.nextReply();
    const size_t link = takeAnswered(asked, reply.id);
    if (reply.isAttributes()) {
      directory[link] = parseAttributesReply(reply.body).isDirectory();
    } else if (reply.isName() || reply.isHandle() || reply.isData) {
      throw core::NativeErrorException("The SFTP server sent a malformed answer");
    }
    if (next < links.size() && asked.size() <= kStatsInFlight / 2) askMore();
  }
  return directory;
}

}  // namespace torvane::native::sftp
