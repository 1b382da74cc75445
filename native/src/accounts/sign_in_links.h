// The links the browser sign-ins print, by the application's id, handed to whoever waits for the
// link of one. Every method may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace torvane::native::accounts {

class SignInLinks {
 public:
  static SignInLinks& shared();

  void found(uint32_t id, std::string link);
  // A wait for the link of a sign-in that has ended ends with none.
  void ended(uint32_t id);
  // Waits until the sign-in of that id has printed its link or ended (also when it has not begun
  // yet: the two calls race on separate threads), at most `limit` and not past the native core's
  // shutdown; none when it printed none.
  std::optional<std::string> await(uint32_t id, std::chrono::milliseconds limit);

 private:
  SignInLinks() = default;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<uint32_t, std::string> links_;
  std::set<uint32_t> ended_;
};

// Publishes the link of one sign-in while it runs, and its end when it is destroyed.
class PublishedSignIn {
 public:
  explicit PublishedSignIn(uint32_t id) : id_(id) {}
  ~PublishedSignIn() { SignInLinks::shared().ended(id_); }
  PublishedSignIn(const PublishedSignIn&) = delete;
  PublishedSignIn& operator=(const PublishedSignIn&) = delete;

  void found(std::string link) const { SignInLinks::shared().found(id_, std::move(link)); }

 private:
  uint32_t id_;
};

}  // namespace torvane::native::accounts
