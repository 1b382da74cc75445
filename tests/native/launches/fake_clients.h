#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/support/test_env.h"

namespace torvane::native::testing {

// An isolated environment whose PATH holds only the fake gcloud and the fake clients installed.
class FakeClients {
 public:
  FakeClients();

  // A program that records what it was started with: its arguments, its standard input, its
  // session, and the content of the files named after "-c" or "-passwd".
  void install(const std::string& program);
  // A program that prints `output`, whatever it is given.
  void installPrinting(const std::string& program, const std::string& output);

  // Waits (bounded) until `program` has run; false when it did not.
  bool waitForRun(const std::string& program) const;
  std::vector<std::string> argv(const std::string& program) const;
  std::string input(const std::string& program) const;
  std::string fileGiven(const std::string& program) const;
  pid_t session(const std::string& program) const;

  fixtures::IsolatedEnvironment& env() { return env_; }

 private:
  std::filesystem::path record(const std::string& program, const std::string& what) const;

  fixtures::IsolatedEnvironment env_;
  std::filesystem::path records_;
};

}  // namespace torvane::native::testing
