// The failures the application reports, each with its fixed printed form.
#pragma once

#include <exception>
#include <string>

namespace torvane::async {

// Base of every failure the application reports: each kind has one fixed printed form that the
// screens show and the logs record.
class Failure : public std::exception {
 public:
  virtual std::string printed() const = 0;
  const char* what() const noexcept override;

 private:
  // Filled on first use: the printed form comes from the most derived class, which a base
  // constructor cannot call.
  mutable std::string cachedPrinted_;
  mutable bool printedCached_ = false;
};

class GenericFailure : public Failure {
 public:
  explicit GenericFailure(std::string message);
  const std::string& message() const { return message_; }
  std::string printed() const override;

 private:
  std::string message_;
};

// A fault in the program rather than in the world: retrying cannot help.
class ProgrammingError : public Failure {
 public:
  const std::string& message() const { return message_; }

 protected:
  explicit ProgrammingError(std::string message);

 private:
  std::string message_;
};

class StateError : public ProgrammingError {
 public:
  explicit StateError(std::string message);
  std::string printed() const override;
};

class ArgumentError : public ProgrammingError {
 public:
  explicit ArgumentError(std::string message);
  std::string printed() const override;
};

std::string printedForm(const std::exception_ptr& error);
bool isProgrammingError(const std::exception_ptr& error);

}  // namespace torvane::async
