// The one user name under which the application's own SSH, SFTP and SSHFS connections log in,
// and under which the user's key is authorised on instances.
#pragma once

#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace torvane::native::accounts {

// The OS Login POSIX user name of `account` when its profile has one (the name OS Login
// instances accept), otherwise loginNameForAccount(account). What the profile says is kept for
// the whole run, so that every connection of the run uses the same name; when the profile could
// not be read, the local part is used as long, unless the CLI's set-up changes (another
// configuration, account or variable: then the profile is asked again) or learnUserLoginName
// settles the name first.
std::string userLoginName(const std::string& account);

// Settles the name of `account` as `name`, which OS Login gave when the user's key was authorised:
// from then on userLoginName(account) answers it without asking the profile. Throws
// NativeErrorException for an account or a name that is not plain.
void learnUserLoginName(const std::string& account, const std::string& name);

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
  // The CLI's set-up as a text (cli_files::cliSetupState()).
  using Setup = std::function<std::string()>;

  LoginNameCache(Lookup lookup, Setup setup);

  std::string nameFor(const std::string& account);
  // Settles the account's name for the run, in place of whatever a look-up gave (a failed one's
  // local part among them). Callers of a look-up under way still get that look-up's answer.
  void learn(const std::string& account, const std::string& name);

 private:
  struct Entry {
    std::shared_future<std::string> name;
    bool settled = false;
    // Set for a failed look-up: the set-up it failed under, in which it is not tried again.
    std::optional<std::string> failedUnder;
  };

  bool isCurrent(const Entry& entry, const std::string& setup) const;

  Lookup lookup_;
  Setup setup_;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

}  // namespace torvane::native::accounts
