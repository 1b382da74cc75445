// One running `gcloud compute start-iap-tunnel` child: started in its own process group, killed
// with us (the parent-death signal), its output collected until it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace torvane::native::tunnels {

class TunnelProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `argv` (argv[0] a full path) with exactly `environment` ("NAME=value" entries), stdin
  // from /dev/null. The child is forked by a thread of its own that lives as long as the child,
  // so the parent-death signal fires only when this process ends.
  static std::shared_ptr<TunnelProcess> start(std::vector<std::string> argv,
                                              std::vector<std::string> environment);

  TunnelProcess(const TunnelProcess&) = delete;
  TunnelProcess& operator=(const TunnelProcess&) = delete;

  // Waits until the child printed its listening port, ended, or the deadline passed.
  std::optional<uint16_t> waitForListeningPort(Clock::time_point deadline);

  bool running() const;
  // The child's pid, which is also its process group's id; -1 before it was forked.
  pid_t pid() const;
  // Waits until the child has been reaped or the deadline passed; true once it has ended.
  bool waitForEnd(Clock::time_point deadline);
  // Asks the process group to end (SIGTERM), then forces it (SIGKILL) after `grace`; returns
  // once the child has been reaped (or a last bounded wait ran out).
  void stop(std::chrono::milliseconds grace);
  // Sends SIGTERM to the group without waiting (the first half of a stop of many at once).
  void requestStop();
  // Waits until the child ended or the deadline passed; forces it then.
  void finishStop(Clock::time_point deadline);

  // What the child printed on stdout and stderr (the last few kilobytes).
  std::string output() const;
  // "exit status N", "killed by signal N", or "still running".
  std::string exitDescription() const;

  // Creation only through start().
  struct Private {};
  explicit TunnelProcess(Private) {}

 private:
  void run(std::vector<std::string> argv, std::vector<std::string> environment);
  // Reads both streams (and closes them) until they end or the child has ended.
  void readUntilExit(int outFd, int errFd, int pidFd);
  void consume(std::string& partialLine, const char* data, size_t length);
  void reap();
  void signalGroup(int signal);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  pid_t pid_ = -1;
  bool launched_ = false;  // the fork happened (or failed)
  bool exited_ = false;    // reaped, or never started
  int exitStatus_ = 0;
  std::optional<uint16_t> listeningPort_;
  std::string output_;
};

}  // namespace torvane::native::tunnels
