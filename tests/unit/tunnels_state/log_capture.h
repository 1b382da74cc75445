// Collects the application's debug log lines while it lives.
#pragma once

#include <string>
#include <vector>

namespace torvane::testing {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();

  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(const std::string& line) const;

 private:
  std::vector<std::string> lines_;
  unsigned handler_;
};

}  // namespace torvane::testing
