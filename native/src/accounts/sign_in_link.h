// The link the CLI prints for its browser sign-in ("Your browser has been opened to visit:" and the
// address on a line of its own), so that the user can open it in any browser when none opened.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane::native::accounts {

// Collects what the CLI prints on stderr, piece by piece, until a whole line holds nothing but an
// https address.
class SignInLinkReader {
 public:
  // The link, once with the piece that completes its line; none before and after.
  std::optional<std::string> read(std::string_view piece);

 private:
  std::string line_;
  bool overlong_ = false;
  bool found_ = false;
};

}  // namespace torvane::native::accounts
