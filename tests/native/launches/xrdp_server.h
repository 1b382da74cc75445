// Debian's xrdp and its session manager on 127.0.0.1, checking logins against a throw-away system
// user's password through PAM, as on a real RDP host.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tests/fixtures/support/claimed_port.h"
#include "tests/fixtures/support/test_env.h"

namespace torvane::native::testing {

enum class XrdpVerdict { loggedIn, refused, none };

class XrdpServer {
 public:
  // Why a server cannot run here (not root: only root's session manager can check passwords), or
  // none when it can.
  static std::optional<std::string> cannotRun();

  XrdpServer();
  ~XrdpServer();
  XrdpServer(const XrdpServer&) = delete;
  XrdpServer& operator=(const XrdpServer&) = delete;

  uint16_t port() const { return rdpPort_.port(); }
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }

  // What the session manager decided for the user's next login after those already counted:
  // logged in (it checked the password and started or rejoined a session) or refused; none when
  // it decided nothing within `limit`.
  XrdpVerdict nextVerdict(std::chrono::milliseconds limit = std::chrono::seconds(90));
  // The session manager's log, for messages.
  std::string log() const;

 private:
  fixtures::TempDir dir_{"torvane-xrdp"};
  fixtures::ClaimedPort rdpPort_{43389, 43489};
  std::optional<fixtures::ClaimedPort> sesmanPort_;
  std::string user_;
  std::string password_;
  bool userMade_ = false;
  std::unique_ptr<fixtures::ChildProcess> sesman_;
  std::unique_ptr<fixtures::ChildProcess> xrdp_;
  size_t verdictsSeen_ = 0;
};

// Ends every process of `uid`, and `ancestor` with every descendant of it, by their pids.
void endProcessesOf(uid_t uid, std::optional<pid_t> ancestor);

}  // namespace torvane::native::testing
