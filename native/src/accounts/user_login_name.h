// The one user name under which the application's own SSH, SFTP and SSHFS connections log in,
// and under which the user's key is authorised on instances.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace torvane::native {

// The OS Login POSIX user name of `account` when its profile has one (the name OS Login
// instances accept), otherwise loginNameForAccount(account). What the profile says is kept for
// the whole run, so that every connection of the run uses the same name; when the profile could
// not be read, the local part is used and the profile is asked again a minute later.
std::string userLoginName(const std::string& account);

// What one look-up of a profile found.
struct ProfileLoginName {
  std::optional<std::string> name;  // none: the profile has no usable name
  bool failed = false;              // the profile could not be read
};

// The names per account. A look-up runs without a lock that other accounts wait for: callers
// for one account share its one look-up, callers for other accounts go on.
class LoginNameCache {
 public:
  using Lookup = std::function<ProfileLoginName(const std::string& account)>;
  using Now = std::function<std::chrono::steady_clock::time_point()>;

  LoginNameCache(Lookup lookup, Now now, std::chrono::steady_clock::duration failureRetention);

  std::string nameFor(const std::string& account);

 private:
  struct Entry {
    std::shared_future<std::string> name;
    bool settled = false;
    // Set for a failed look-up: from then on the profile is asked again.
    std::optional<std::chrono::steady_clock::time_point> retryAfter;
  };

  bool isCurrent(const Entry& entry) const;

  Lookup lookup_;
  Now now_;
  std::chrono::steady_clock::duration failureRetention_;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

}  // namespace torvane::native
